#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace zembo {

// The "Zembo Settings" window. Its content is made when the window is
// first opened; closing only hides it, so it keeps its state, and every
// opening centres it on the screen. It takes the size its content asks for.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    using ContentFactory = std::function<std::unique_ptr<QWidget>()>;
    static inline const QString kTitle = QStringLiteral("Zembo Settings");

    explicit SettingsWindow(ContentFactory makeContent);

    // Shows the window centred and brings it forward.
    void open();
    QWidget* content() const { return content_; }

    // A window in the task bar and the window switcher (the program "in the
    // Dock"), or a tool window that stays out of both.
    void setShownInTaskbar(bool shown);
    bool isShownInTaskbar() const { return windowType() != Qt::Tool; }

private:
    void centre();

    ContentFactory makeContent_;
    QWidget* content_ = nullptr;
};

}  // namespace zembo
