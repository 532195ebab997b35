#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

class PDFKitView;
class QLabel;
class LoadingIndefiniteView;

// A showcase's PDF: the loading indicator while the document downloads, then the document, or
// "No PDF" when there is no http(s) address or the document cannot be had. Without interaction the
// document takes no clicks (a card).
class ShowcasePdfView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, shown, failed };

    ShowcasePdfView(const std::optional<QUrl> &url, bool interactive, QWidget *parent = nullptr);

    State state() const { return state_; }
    // Null without an address.
    PDFKitView *document() const { return document_; }
    QString message() const;
    // Rounds its corners. The document's own view is what gets clipped: it fills its background, and a
    // child that does would show square corners through a clip of this view on a full repaint.
    void roundCorners(double radius);

Q_SIGNALS:
    void stateChanged(State state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setState(State state);

    State state_ = State::loading;
    PDFKitView *document_ = nullptr;
    LoadingIndefiniteView *loading_ = nullptr;
    QLabel *message_;
};
