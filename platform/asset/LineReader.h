#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace asset {

// Walks the logical lines of a text without copying: line ends are "\n" or "\r\n", and a line that
// ends in a backslash continues on the next one (only such joined lines are copied, into a buffer
// that is reused). Line numbers are those of the physical line where a logical line starts.
class LineReader {
public:
    explicit LineReader(std::string_view text, std::size_t firstLine = 1)
        : m_pos(text.data()), m_end(text.data() + text.size()), m_nextNumber(firstLine)
    {
    }

    bool next()
    {
        if (m_pos == m_end)
            return false;
        m_number = m_nextNumber;
        std::string_view physical = takePhysicalLine();
        if (!isContinued(physical)) {
            m_line = physical;
            return true;
        }
        m_joined.clear();
        while (isContinued(physical) && m_pos != m_end) {
            m_joined.append(physical.data(), physical.size() - 1);
            m_joined.push_back(' ');
            physical = takePhysicalLine();
        }
        if (isContinued(physical))
            physical.remove_suffix(1); // a continuation at the end of the text continues into nothing
        m_joined.append(physical);
        m_line = m_joined;
        return true;
    }

    std::string_view line() const { return m_line; }
    std::size_t lineNumber() const { return m_number; }
    // The number the next logical line will carry: one past the last physical line read.
    std::size_t nextLineNumber() const { return m_nextNumber; }

    static bool isContinued(std::string_view physical) { return !physical.empty() && physical.back() == '\\'; }

private:
    std::string_view takePhysicalLine()
    {
        const char *start = m_pos;
        const void *newline = std::memchr(start, '\n', std::size_t(m_end - start));
        const char *stop = newline ? static_cast<const char *>(newline) : m_end;
        m_pos = newline ? stop + 1 : m_end;
        ++m_nextNumber;
        if (stop != start && stop[-1] == '\r')
            --stop;
        return {start, std::size_t(stop - start)};
    }

    const char *m_pos;
    const char *m_end;
    std::size_t m_number = 0;
    std::size_t m_nextNumber;
    std::string_view m_line;
    std::string m_joined;
};

} // namespace asset
