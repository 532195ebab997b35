#pragma once

#include <QWidget>

// A page's skeleton: its content built from a sample record, redacted and taking no input (clicks
// reach what lies behind it), optionally shimmering.
class SkeletonView : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonView(QWidget *content, QWidget *parent = nullptr);

    void setShimmering(bool shimmering);
    QWidget *content() const { return content_; }

private:
    QWidget *content_;
};
