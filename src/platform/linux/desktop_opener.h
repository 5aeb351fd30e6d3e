#pragma once

#include <QString>
#include <functional>

namespace zembo {

// What is being opened, as the warning names it.
enum class OpenedItem { link, file, folder };

// Hands an address or a local path to the desktop's opener, xdg-open, as a
// child of its own whose output never reaches the terminal: where nothing
// can open the item (no browser, no file manager) xdg-open prints a "not
// found" line for every program it tried, and Zembo writes one warning
// instead, from the opener's exit status. The output is dropped rather than
// read because a program xdg-open starts may run inside it for as long as
// the user keeps it open, writing to whatever it was given. Zembo never waits
// for the child and never ends it.
//
// done, when given, runs on the calling thread once the opener has ended,
// with whether it opened the item; it also runs (with false) when xdg-open
// is not installed or cannot start.
void openWithDesktop(const QString& target, OpenedItem item, std::function<void(bool opened)> done = {});

}  // namespace zembo
