#pragma once

#include "records/Showcase.h"

#include <QWidget>

#include <optional>

class KitButton;
class QLabel;
class QPlainTextEdit;
class QRView;
class ShareEngine;

// A showcase's public link: the application's icon with "Share" and a close button, the title, the
// link as a QR code (whose menu saves or shares the code) and as selectable read-only text. A
// showcase without an id, or a service without an address, has no link: neither code nor text.
class ShareShowcaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr double iconSide = 24;
    static constexpr double closeIconSide = 15;
    static constexpr QSize codeMinimumSize{200, 220};

    ShareShowcaseView(const Showcase::Global &showcase, const QString &baseURL, ShareEngine &engine,
                      QWidget *parent = nullptr);

    // baseURL + "/showcase/" + the id in upper case; none without id or base address.
    static std::optional<QString> shareLink(const QString &baseURL, const Showcase::Micro &showcase);

    const std::optional<QString> &link() const { return link_; }
    // Null without a link.
    QRView *code() const { return code_; }
    QPlainTextEdit *linkText() const { return linkText_; }
    KitButton &closeButton() const { return *close_; }

Q_SIGNALS:
    // The close button was clicked.
    void closeRequested();

private:
    std::optional<QString> link_;
    KitButton *close_;
    QRView *code_ = nullptr;
    QPlainTextEdit *linkText_ = nullptr;
};
