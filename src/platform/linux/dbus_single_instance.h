#pragma once

#include <QDBusConnection>
#include <QObject>

namespace zembo {

// One running program per user: the first to start owns a name on the
// session bus; a later start asks it to show its panel and then ends.
class DBusSingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.zembo.Zembo")
public:
    static inline const QString kServiceName = QStringLiteral("app.zembo.Zembo");
    static inline const QString kObjectPath = QStringLiteral("/app/zembo/Zembo");
    static inline const QString kInterface = QStringLiteral("app.zembo.Zembo");

    enum class Claim {
        first,      // this process owns the name and answers ShowPanel
        forwarded,  // another process owns it and was asked to show its panel
        noBus,      // no session bus: the program runs on its own
    };

    explicit DBusSingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DBusSingleInstance() override;

    Claim claim();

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
