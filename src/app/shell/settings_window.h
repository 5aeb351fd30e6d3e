#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace zembo {

// The "Zembo Settings" window. Its content is made when the window is
// first opened; closing only hides it, so it keeps its state, and every
// opening centres it on the screen. It takes the size its content asks
// for where the screen's available area holds it, and otherwise as much as
// the area holds (see settingsWindowGeometry); it never opens outside it.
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
    // Sizes and centres the window on the screen under the cursor.
    void place();

    ContentFactory makeContent_;
    QWidget* content_ = nullptr;
};

}  // namespace zembo
