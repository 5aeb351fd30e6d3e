#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace zembo {

// The command line every program of the project reads: its own options
// plus --help (the usage on standard output) and --version. An option the
// program does not know, one without its value, or an argument where the
// program takes none prints one line naming it and then the usage on
// standard error, and the program ends with 2.
class ProgramCommandLine {
public:
    static constexpr int kUsageError = 2;

    ProgramCommandLine(QString programName, QString version, const QString& description);

    // Add the program's own options here before process().
    QCommandLineParser& parser() { return parser_; }
    // A program that takes arguments besides its options says so here; any
    // other program refuses them.
    void addPositionalArgument(const QString& name, const QString& description, const QString& syntax);

    enum class UnknownOptions { fault, ignored };
    // Reads the arguments (the first is the program's path) and answers
    // help, version and faults itself. Returns the status the program ends
    // with when it has nothing more to do, nothing when it runs on. With
    // unknown options ignored only help and version are answered: a
    // desktop program reads Qt's own options once its application exists.
    std::optional<int> process(const QStringList& arguments, UnknownOptions unknown = UnknownOptions::fault);

    // "Usage: NAME [options] ..." and the option list, as --help prints it.
    QString usage() const;

    static QStringList argumentList(int argc, char** argv);

private:
    QString programName_;
    QString version_;
    QCommandLineParser parser_;
    QCommandLineOption helpOption_;
    QCommandLineOption versionOption_;
    bool takesArguments_ = false;
};

}  // namespace zembo
