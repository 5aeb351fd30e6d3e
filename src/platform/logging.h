#pragma once

#include <QLoggingCategory>
#include <QString>

namespace zembo {

// Diagnostics for the system log go through this category, which Qt sends
// to the journal or standard error.
Q_DECLARE_LOGGING_CATEGORY(zemboLog)

// Text from outside (network names, web answers) made safe for a terminal:
// control characters become \n, \t, \r or \xNN escapes, so a crafted name
// cannot move the cursor or rewrite earlier output.
QString escapeControlCharacters(const QString& text);

// Prints one line on standard output (flushed), with control characters escaped.
void printLine(const QString& text);

}  // namespace zembo
