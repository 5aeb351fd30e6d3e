#pragma once

#include <QDBusConnection>
#include <QObject>

namespace zembo {

// The running program's door on the session bus. Which process runs is
// decided elsewhere (the history's lock); the one that runs offers ShowPanel
// under a well-known name, and a later start asks it to show its panel.
class DBusSingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.zembo.Zembo")
public:
    static inline const QString kServiceName = QStringLiteral("app.zembo.Zembo");
    static inline const QString kObjectPath = QStringLiteral("/app/zembo/Zembo");
    static inline const QString kInterface = QStringLiteral("app.zembo.Zembo");

    enum class Offer {
        named,    // this process owns the name and answers ShowPanel
        waiting,  // another process holds the name; it passes to us when that one lets go
        noBus,    // no session bus, or it refused: the program runs on its own
    };
    enum class Ask {
        answered,  // the running program showed its panel
        noAnswer,  // nobody answered within the time-out
        noBus,
    };

    explicit DBusSingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DBusSingleInstance() override;

    // For the process that runs: answers ShowPanel under the name.
    Offer offerPanel();
    // For a later start: asks the name's owner to show its panel and waits
    // for the answer (the event loop turns meanwhile) up to the time-out. A
    // name without an owner is asked again until then: the running program
    // may still be starting.
    Ask askToShowPanel(int timeoutMs);

public slots:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void ShowPanel();

signals:
    void showPanelRequested();

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace zembo
