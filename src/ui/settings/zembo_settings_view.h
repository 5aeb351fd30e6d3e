#pragma once

#include "ui/kit/kit_button.h"
#include "ui/settings/settings_sidebar_model.h"
#include "ui/settings/zembo_settings_view_model.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <memory>

class QFileDialog;
class QScrollArea;

namespace zembo {

class SettingsPushButton;
class ZemboSettingsGroup;

// The support card at the foot of the sidebar: its artwork, the plea and
// the "Support Zembo" button, with the heart standing out above its top edge.
class SupportCard final : public QWidget {
    Q_OBJECT
public:
    explicit SupportCard(std::function<void()> onSupport, QWidget* parent = nullptr);
    KitButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitButton* button_ = nullptr;
};

// The left column: icon and name, the seven section buttons, the support card.
class SettingsSidebar final : public QWidget {
    Q_OBJECT
public:
    SettingsSidebar(ZemboSettingsViewModel& model, QWidget* parent = nullptr);
    KitButton* sectionButton(ZemboSettingsSection section) const;
    SupportCard* supportCard() const { return card_; }
    // Lays the column out for a height (the card stays at its foot).
    void setColumnHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSection(QPainter& painter, const KitButton& button, ZemboSettingsSection section);

    ZemboSettingsViewModel& model_;
    SettingsSidebarLayout layout_;
    std::array<KitButton*, 7> buttons_{};
    SupportCard* card_ = nullptr;
};

// An alert over the whole window: it dims the content and holds the title,
// the message and the buttons; Escape closes it like its cancel button.
// In a window of its own the card is the whole widget, undimmed.
class SettingsAlertOverlay final : public QWidget {
    Q_OBJECT
public:
    enum class Placement { overContent, wholeWindow };

    explicit SettingsAlertOverlay(QWidget* parent = nullptr, Placement placement = Placement::overContent);
    void setAlert(const std::optional<SettingsAlert>& alert);
    QList<SettingsPushButton*> buttons() const;
    QRectF cardRect() const;
    // The card's size for the alert shown.
    QSizeF cardSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();
    double cardHeight() const;

    Placement placement_;
    std::optional<SettingsAlert> alert_;
};

// A settings alert in a window of its own, for a failure while no window of
// the program is there to hold it: an image saved from the share menu,
// whose panel closes when the save dialog opens. The same card, centred on
// the screen; a button (or Escape, like the cancel button) closes it after
// its action, and the window goes when closed.
class SettingsAlertWindow final : public QDialog {
    Q_OBJECT
public:
    // The window sized to the card, not yet shown.
    explicit SettingsAlertWindow(SettingsAlert alert);
    // Shows the alert at once; the window deletes itself when closed.
    static SettingsAlertWindow* present(SettingsAlert alert);
    SettingsAlertOverlay* overlay() const { return overlay_; }
    QSize sizeHint() const override { return minimumSize(); }

private:
    SettingsAlertOverlay* overlay_ = nullptr;
};

// The whole content of the "Zembo Settings" window: 940 x 660 with the
// sidebar on the left and the selected section's page on the right, white
// behind it in the light scheme and the window colour in the dark one, and
// the four alerts over it. On a screen too small for that it shrinks, down
// to its minimum: the page scrolls, and so does the sidebar once it is
// shorter than its own content.
class ZemboSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{940, 660};
    static constexpr QSize kMinimumSize{480, 240};

    explicit ZemboSettingsView(ZemboSettingsViewModel::Dependencies dependencies, QWidget* parent = nullptr);
    ~ZemboSettingsView() override;

    ZemboSettingsViewModel& model() { return *model_; }
    SettingsSidebar* sidebar() const { return sidebar_; }
    ZemboSettingsGroup* group() const { return group_; }
    QScrollArea* detailColumn() const { return scroll_; }
    SettingsAlertOverlay* alertOverlay() const { return overlay_; }
    // Brings the page and the alert in line with the model now, instead of
    // at the next turn of the event loop.
    void refreshNow();
    QSize sizeHint() const override { return kSize; }
    QSize minimumSizeHint() const override { return kMinimumSize; }
    QScrollArea* sidebarColumn() const { return sidebarScroll_; }

    // The desktop's save dialog for the CSV export: comma-separated text,
    // the proposed name in the documents folder, new folders allowed; none
    // when the user cancels.
    static std::optional<QString> askForExportPath(QWidget* parent, const QString& proposedName);
    // That dialog, not yet shown, in the scheme of the moment.
    static std::unique_ptr<QFileDialog> exportDialog(QWidget* parent, const QString& proposedName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRefresh();
    void refreshAlert();
    void styleScrollBar();
    void placeColumns();

    std::unique_ptr<ZemboSettingsViewModel> model_;
    SettingsSidebar* sidebar_ = nullptr;
    QScrollArea* sidebarScroll_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ZemboSettingsGroup* group_ = nullptr;
    SettingsAlertOverlay* overlay_ = nullptr;
    bool refreshPending_ = false;
    ZemboSettingsSection shownSection_ = ZemboSettingsSection::general;
};

}  // namespace zembo
