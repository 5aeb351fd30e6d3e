#pragma once

#include "ui/kit/kit_button.h"
#include "ui/settings/settings_page.h"

#include <vector>

class QMenu;

namespace zembo {

// The controls of a row's right-hand column that the user works, painted
// in the window's scheme. They keep no state of their own: a switch or
// pop-up writes only through its binding and shows what the binding reads.

// The on/off switch: the accent colour when on, a grey track when off.
class ZemboSettingsSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ZemboSettingsSwitch(SettingBinding<bool> isOn, QWidget* parent = nullptr);
    void setBinding(SettingBinding<bool> isOn);
    bool isOn() const { return binding_.get(); }
    static constexpr QSize kSize{38, 22};

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    SettingBinding<bool> binding_;
};

// A pop-up button over a list of options: the selected option's symbol and
// title, a chevron at the trailing edge, and a menu of every option when
// clicked. Choosing an entry always writes its id, also the current one.
class ZemboSettingsPopup : public KitButton {
    Q_OBJECT
public:
    ZemboSettingsPopup(SettingBinding<QString> selection, std::vector<ZemboSettingsPopupOption> options, double width,
                       QWidget* parent = nullptr);
    void setSpec(SettingBinding<QString> selection, std::vector<ZemboSettingsPopupOption> options, double width);

    QString buttonTitle() const;
    // The menu the click opens; its actions write their option's id.
    QMenu* makeMenu(QWidget* parent);

private:
    void paintButton(QPainter& painter);
    void openMenu();

    SettingBinding<QString> selection_;
    std::vector<ZemboSettingsPopupOption> options_;
};

// The same kind of pop-up over the 24 hours, labelled "%02d:00".
class ZemboSettingsHourPopup : public KitButton {
    Q_OBJECT
public:
    ZemboSettingsHourPopup(SettingBinding<qint64> selection, double width, QWidget* parent = nullptr);
    void setSpec(SettingBinding<qint64> selection, double width);

    QString buttonTitle() const;
    QMenu* makeMenu(QWidget* parent);

private:
    void paintButton(QPainter& painter);
    void openMenu();

    SettingBinding<qint64> selection_;
};

// A bordered push button; a destructive one has a red title.
class SettingsPushButton final : public KitButton {
    Q_OBJECT
public:
    explicit SettingsPushButton(const SettingsButtonSpec& spec, QWidget* parent = nullptr);
    void setSpec(const SettingsButtonSpec& spec);
    const QString& title() const { return spec_.title; }
    SettingsButtonRole role() const { return spec_.role; }
    static constexpr double kHeight = 26;

private:
    void paintButton(QPainter& painter);

    SettingsButtonSpec spec_;
};

}  // namespace zembo
