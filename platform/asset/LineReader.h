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
        : pos_(text.data()), end_(text.data() + text.size()), nextNumber_(firstLine)
    {
    }

    bool next()
    {
        if (pos_ == end_)
            return false;
        number_ = nextNumber_;
        std::string_view physical = takePhysicalLine();
        if (!isContinued(physical)) {
            line_ = physical;
            return true;
        }
        joined_.clear();
        while (isContinued(physical) && pos_ != end_) {
            joined_.append(physical.data(), physical.size() - 1);
            joined_.push_back(' ');
            physical = takePhysicalLine();
        }
        if (isContinued(physical))
            physical.remove_suffix(1); // a continuation at the end of the text continues into nothing
        joined_.append(physical);
        line_ = joined_;
        return true;
    }

    std::string_view line() const { return line_; }
    std::size_t lineNumber() const { return number_; }
    // The number the next logical line will carry: one past the last physical line read.
    std::size_t nextLineNumber() const { return nextNumber_; }

    static bool isContinued(std::string_view physical) { return !physical.empty() && physical.back() == '\\'; }

private:
    std::string_view takePhysicalLine()
    {
        const char *start = pos_;
        const void *newline = std::memchr(start, '\n', std::size_t(end_ - start));
        const char *stop = newline ? static_cast<const char *>(newline) : end_;
        pos_ = newline ? stop + 1 : end_;
        ++nextNumber_;
        if (stop != start && stop[-1] == '\r')
            --stop;
        return {start, std::size_t(stop - start)};
    }

    const char *pos_;
    const char *end_;
    std::size_t number_ = 0;
    std::size_t nextNumber_;
    std::string_view line_;
    std::string joined_;
};

} // namespace asset
