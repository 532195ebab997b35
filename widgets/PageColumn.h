#pragma once

#include <QLayout>

#include <memory>

// Widest a page column's content grows.
inline constexpr int contentMaxWidth = 672;

// Lays one widget out as a page column: at most contentMaxWidth wide, globalPageTopPadding above it and
// the default padding around it, centred horizontally and at the top of the space it is given. A
// content that is as tall as its width asks (text) gets that height.
class PageColumn : public QLayout {
public:
    explicit PageColumn(QWidget *parent = nullptr);
    ~PageColumn() override;

    // Takes the widget as the column's content, replacing an earlier one.
    void setContent(QWidget *content);

    // Where the content goes in rect.
    QRect contentRect(const QRect &rect) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    void setGeometry(const QRect &rect) override;

private:
    int contentHeight(int width) const;

    std::unique_ptr<QLayoutItem> item_;
};
