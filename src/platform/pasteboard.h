#pragma once

#include <QString>

namespace zembo {

// The desktop's general clipboard, for plain text.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Replaces the clipboard's contents by the text; false when the
    // clipboard did not take it.
    virtual bool setString(const QString& text) = 0;
};

}  // namespace zembo
