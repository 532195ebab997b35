/*
 * Points descriptor 1 at a temporary file and puts the old target back on destruction.
 */
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Captures everything written to file descriptor 1 while alive.
class StdoutCapture {
public:
    StdoutCapture()
    {
        // Text buffered earlier goes to the real stdout, not into the capture.
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(1);
        dup2(fileno(file_), 1);
    }
    ~StdoutCapture()
    {
        restore();
        std::fclose(file_);
    }

    std::string text()
    {
        std::fflush(stdout);
        std::string out;
        // Descriptor 1 shares this file's position, so rewinding moves the write position too;
        // reading to the end puts it back, and later output is appended.
        std::rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        // Makes a second restore() do nothing.
        saved_ = -1;
    }
    std::FILE *file_ = nullptr;
    int saved_ = -1;
};
