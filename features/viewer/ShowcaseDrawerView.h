#pragma once

#include "session/EngineViewModes.h"
#include "widgets/overlay/SheetDialog.h"
#include "widgets/ShareImageView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class Engine;
class KitButton;
class Network;
class QScrollArea;
class ShowcasePdfView;
class SinglePinView;

// The drawer page of the open showcase, in two views. The information view: title with bookmark and
// share buttons, the website link, the owning business as a card, the building facts, a PDF card,
// the description, a map of the coordinates and the images. The PDF view: the document with a back
// button and one that opens it over the window. Addresses open only when http or https.
class ShowcaseDrawerView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { meta, pdf };

    static constexpr double headerIconSide = 24;
    static constexpr double circularIconSide = 15;
    static constexpr double businessPictureSide = 39;
    static constexpr double pdfCardMinimumHeight = 200;
    static constexpr double pdfCardMaximumHeight = 280;
    static constexpr double mapMinimumHeight = 180;
    static constexpr double mapMaximumHeight = 240;
    static constexpr double imagesBottomPadding = 40;

    ShowcaseDrawerView(Engine &engine, Network &network, engine::Loader<Showcase::Global> showcase,
                       QWidget *parent = nullptr);
    // Closes the share sheet, which lies over the window rather than in the page.
    ~ShowcaseDrawerView() override;

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // An http(s) address read from a record field; none for anything else.
    static std::optional<QUrl> webURL(const std::optional<std::string> &text);

    // Pieces of the information view; null where the view has none.
    KitButton *bookmarkButton() const { return bookmark_; }
    QString bookmarkSymbol() const;
    KitButton *shareButton() const { return share_; }
    KitButton *websiteButton() const { return website_; }
    KitButton *businessCard() const { return business_; }
    ShowcasePdfView *pdfCard() const { return pdfCard_; }
    SinglePinView *map() const { return map_; }
    const std::vector<QPointer<ShareImageView>> &images() const { return images_; }
    // The PDF view's document; null in the information view.
    ShowcasePdfView *pdfPage() const { return pdfPage_; }
    // The share sheet while it is open.
    SheetDialog *shareSheet() const { return shareSheet_; }

    void toggleBookmark();
    void toggleShareSheet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildInformation(const Showcase::Global &showcase);
    QWidget *buildPdfPage(const std::optional<Showcase::Global> &showcase);
    void followRecord();
    void clear();

    Engine &engine_;
    Network &network_;
    engine::Loader<Showcase::Global> showcase_;
    Mode mode_ = Mode::meta;
    std::optional<Showcase::Micro> shownMicro_;
    QPointer<QWidget> body_;
    KitButton *bookmark_ = nullptr;
    KitButton *share_ = nullptr;
    KitButton *website_ = nullptr;
    KitButton *business_ = nullptr;
    ShowcasePdfView *pdfCard_ = nullptr;
    SinglePinView *map_ = nullptr;
    std::vector<QPointer<ShareImageView>> images_;
    ShowcasePdfView *pdfPage_ = nullptr;
    QPointer<SheetDialog> shareSheet_;
};
