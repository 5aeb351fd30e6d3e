#pragma once

#include "ui/kit/fonts.h"
#include "ui/kit/view_color.h"
#include "ui/settings/settings_page.h"

#include <QWidget>
#include <vector>

class QSpacerItem;

namespace zembo {

// The pieces a settings page is laid out from: its texts, the items built
// from the page's description (row, status line, divider, text block, the
// About header) and the group that holds them, painted in the window's
// scheme.

// Text that wraps onto as many lines as it needs at its width (or one
// line when wrapping is off), drawn as plain text.
class SettingsText final : public QWidget {
    Q_OBJECT
public:
    SettingsText(QString text, QFont font, ViewColor color, QWidget* parent = nullptr);
    void setText(const QString& text);
    void setColor(ViewColor color);
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines(double width) const;

    QString text_;
    QFont font_;
    ViewColor color_;
};

// The status text of a status line: one line, shrinking to 72 % and then
// truncated, at most the column's width, aligned to the trailing edge.
class SettingsStatusValue final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsStatusValue(QString value, QWidget* parent = nullptr);
    void setValue(const QString& value);
    const QString& value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString value_;
};

// One item of a page (row, status line, divider, text block or the About
// header), built from its description and updated in place.
class SettingsItemWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setItem(const SettingsPageItem& item) = 0;
};

// A title with its second line and a control in the 260-wide column.
class ZemboSettingsRow final : public SettingsItemWidget {
    Q_OBJECT
public:
    explicit ZemboSettingsRow(const SettingsPageItem& item, QWidget* parent = nullptr);
    void setItem(const SettingsPageItem& item) override;

    SettingsText* titleText() const { return title_; }
    QWidget* accessoryColumn() const { return column_; }
    // The control in the column (switch, pop-up, button or status value).
    QList<QWidget*> accessories() const;
    // The control stands under the title rather than beside it.
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildAccessory(const SettingsPageItem& item);
    void applyAlignment(bool hasDetail);

    SettingsText* title_ = nullptr;
    SettingsText* detail_ = nullptr;
    QWidget* textColumn_ = nullptr;
    QWidget* column_ = nullptr;
    QSpacerItem* spacer_ = nullptr;
    std::size_t accessoryIndex_ = 0;
    SettingsItemKind kind_;
};

class ZemboSettingsDivider final : public SettingsItemWidget {
    Q_OBJECT
public:
    explicit ZemboSettingsDivider(QWidget* parent = nullptr);
    void setItem(const SettingsPageItem&) override {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A heading with a bulleted list; every line wraps and is never cut off.
class ZemboSettingsTextBlock final : public SettingsItemWidget {
    Q_OBJECT
public:
    explicit ZemboSettingsTextBlock(const SettingsPageItem& item, QWidget* parent = nullptr);
    void setItem(const SettingsPageItem& item) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsPageItem item_;
};

// The About page's header: the icon, the name, the tagline, the version.
class SettingsAboutHeader final : public SettingsItemWidget {
    Q_OBJECT
public:
    explicit SettingsAboutHeader(const SettingsPageItem& item, QWidget* parent = nullptr);
    void setItem(const SettingsPageItem& item) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsPageItem item_;
};

// The group: its bold title above a rounded box that holds the page's
// items. Rebuilds its items only when their kinds or titles change, so
// controls keep their focus while values update.
class ZemboSettingsGroup final : public QWidget {
    Q_OBJECT
public:
    explicit ZemboSettingsGroup(QWidget* parent = nullptr);
    void setPage(const SettingsPage& page);

    const QString& title() const { return title_; }
    QWidget* box() const { return box_; }
    const std::vector<SettingsItemWidget*>& items() const { return items_; }
    std::size_t rebuilds() const { return rebuilds_; }

private:
    QString title_;
    SettingsText* titleText_ = nullptr;
    QWidget* box_ = nullptr;
    std::vector<SettingsItemWidget*> items_;
    QStringList shape_;
    std::size_t rebuilds_ = 0;
};

// The program's icon (the application's window icon, else its own
// resource); null when there is none.
QIcon settingsApplicationIcon();
void drawApplicationIcon(QPainter& painter, const QRectF& rect, double radius);

}  // namespace zembo
