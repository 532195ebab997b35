#pragma once

#include <QPointer>
#include <QWidget>

class GeoSearchResultsView;
class Network;

// The map tab's pane: the geographic search without a starting place, filling the pane with
// rounded corners. The map is put on screen the first time the pane is enabled (the tab chosen), so
// no tile is fetched for a tab nobody opened; from then on it keeps its region, pins and choice.
class MainMenuMapsView : public QWidget {
    Q_OBJECT
public:
    explicit MainMenuMapsView(Network &network, QWidget *parent = nullptr);
    // The search is made by the caller (tests give it their tiles and clock); the pane takes it over.
    MainMenuMapsView(GeoSearchResultsView *search, QWidget *parent = nullptr);

    GeoSearchResultsView &search() const { return *search_; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void putMapOnScreen();

    GeoSearchResultsView *search_;
};
