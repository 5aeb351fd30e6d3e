/*
 * Wraps QCommandLineParser so each program gets --help and --version from the constructor. A
 * program adds its own options through parser() and any positional arguments through
 * addPositionalArgument(), then calls process() once with the list from argumentList(). process()
 * answers help or version on standard output, or reports a fault on standard error followed by
 * usage().
 */
#include "platform/command_line.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <cstdio>

namespace zembo {

namespace {

// Writes the raw bytes in the local 8-bit encoding and flushes right away, so the text is out
// before the caller returns its exit status.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

// helpOption_ and versionOption_ are declared after parser_, so they are built by the time the
// body adds them to it.
ProgramCommandLine::ProgramCommandLine(QString programName, QString version, const QString& description)
    : programName_(std::move(programName)),
      version_(std::move(version)),
      helpOption_({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")),
      versionOption_({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and exit.")) {
    parser_.setApplicationDescription(description);
    parser_.addOption(helpOption_);
    parser_.addOption(versionOption_);
}

void ProgramCommandLine::addPositionalArgument(const QString& name, const QString& description, const QString& syntax) {
    parser_.addPositionalArgument(name, description, syntax);
    // Without this flag, process() treats any positional argument as a fault.
    takesArguments_ = true;
}

QStringList ProgramCommandLine::argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

QString ProgramCommandLine::usage() const {
    // Qt names the program by the path it was started with, or by a
    // placeholder before the application object exists: name it plainly.
    QString text = parser_.helpText();
    const QString qtName =
        QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : QStringLiteral("<executable_name>");
    const QString usagePrefix = QStringLiteral("Usage: ");
    // Only a help text starting with Qt's own name is rewritten. For example, "Usage: /opt/bin/app
    // [options]" with qtName "/opt/bin/app" has qtName.size() characters replaced from index 7,
    // giving "Usage: NAME [options]".
    if (text.startsWith(usagePrefix + qtName)) {
        text.replace(usagePrefix.size(), qtName.size(), programName_);
    }
    return text;
}

std::optional<int> ProgramCommandLine::process(const QStringList& arguments, UnknownOptions unknown) {
    const bool parsed = parser_.parse(arguments);
    // Help is checked before version and before the parse result. So "-h -v" prints only the help,
    // and --help next to an unknown option still ends with 0.
    if (parser_.isSet(helpOption_)) {
        print(stdout, usage());
        return 0;
    }
    if (parser_.isSet(versionOption_)) {
        print(stdout, programName_ + QLatin1Char(' ') + version_ + QLatin1Char('\n'));
        return 0;
    }
    if (unknown == UnknownOptions::ignored) {
        return std::nullopt;
    }
    QString fault;
    if (!parsed) {
        fault = parser_.errorText();
    } else if (!takesArguments_ && !parser_.positionalArguments().isEmpty()) {
        fault = QStringLiteral("Unexpected argument '%1'.").arg(parser_.positionalArguments().constFirst());
    }
    if (!fault.isEmpty()) {
        print(stderr,
              programName_ + QStringLiteral(": ") + escapeControlCharacters(fault) + QLatin1Char('\n') + usage());
        return kUsageError;
    }
    return std::nullopt;
}

}  // namespace zembo
