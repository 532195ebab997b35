#pragma once

#include "features/discovery/MacSizeClass.h"

#include "records/ShowcaseMicro.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class Network;
class QMenu;
namespace imaging {
class RemoteImage;
}

// The large card of one showcase: its picture filling the top (the card's colour until it loads),
// the title, "By " and the business, its legal name and the fact row, on a rounded card. The card
// has no click of its own (its container wraps it in a button); its context menu edits, deletes,
// saves or unsaves the showcase, shows the business and reports the showcase. Whether it is saved
// belongs to the card once made; entries that need an id the record lacks are not offered.
class LargeShowcaseCellView : public QWidget {
    Q_OBJECT
public:
    LargeShowcaseCellView(Showcase::Micro showcase, MacSizeClass horizontalSizeClass, Network &network, bool isSaved,
                          bool allowEdit, QWidget *parent = nullptr);

    // The showcase's featured image, else its first image; no URL when neither forms one.
    static QUrl pictureURL(const Showcase::Micro &showcase);

    const Showcase::Micro &showcase() const { return showcase_; }
    MacSizeClass horizontalSizeClass() const { return horizontalSizeClass_; }
    bool isSaved() const { return isSaved_; }
    bool allowEdit() const { return allowEdit_; }
    const imaging::RemoteImage &picture() const { return *picture_; }

    QString titleText() const;
    QString businessLineText() const;
    QString legalNameText() const;

    // A new menu of the card's entries for the state in force (the caller owns it).
    QMenu *makeContextMenu();

Q_SIGNALS:
    // What the card draws changed (its picture arrived).
    void contentChanged();
    // The card's saved state changed through its own entries.
    void savedChanged(bool saved);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setSaved(bool saved);
    void save();
    void toggleSaved();

    Showcase::Micro showcase_;
    MacSizeClass horizontalSizeClass_;
    QPointer<Network> network_;
    bool isSaved_;
    bool allowEdit_;
    imaging::RemoteImage *picture_;
    class QLabel *title_;
    class QLabel *businessLine_;
    class QLabel *legalName_;
};
