#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace zembo::testing {

// Collects what the code under test writes to standard output (file
// descriptor 1), or to another descriptor such as standard error, while it
// lives.
class OutputCapture {
public:
    explicit OutputCapture(int descriptor = STDOUT_FILENO) : descriptor_(descriptor) {
        flush();
        saved_ = ::dup(descriptor_);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), descriptor_);
    }
    ~OutputCapture() { stop(); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // The lines written so far (without their newlines); ends the capture.
    std::vector<std::string> lines() {
        stop();
        std::vector<std::string> out;
        std::string line;
        for (char c : text_) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) {
            out.push_back(line);
        }
        return out;
    }

private:
    void stop() {
        if (!file_) {
            return;
        }
        flush();
        ::dup2(saved_, descriptor_);
        ::close(saved_);
        std::rewind(file_);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            text_.append(buffer, n);
        }
        std::fclose(file_);
        file_ = nullptr;
    }

    void flush() const { std::fflush(descriptor_ == STDERR_FILENO ? stderr : stdout); }

    int descriptor_;
    int saved_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

}  // namespace zembo::testing
