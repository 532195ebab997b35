#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// A page whose content one function makes: at once, and anew whenever the colour scheme changes, for
// content that reads its palette colours when it is made.
class SchemePage : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget *()>;

    explicit SchemePage(QWidget *parent = nullptr);

protected:
    // Makes the content with make, replacing any before it, and again in each new scheme.
    void setContent(Make make);
    QWidget *content() const { return content_; }

private:
    void rebuild();

    Make make_;
    QPointer<QWidget> content_;
};
