// Saves a file with the program's writer again and again until it is
// killed: a program killed in the middle of a save, for the tests.
//   save_in_a_loop PATH BYTES
#include "platform/atomic_file_writer.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: save_in_a_loop PATH BYTES\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::string text(std::strtoul(argv[2], nullptr, 10), 'x');
    for (;;) {
        if (const auto error = zembo::writeFileAtomically(path, text)) {
            std::fprintf(stderr, "save_in_a_loop: %s\n", qPrintable(*error));
            return 1;
        }
    }
}
