#pragma once

#include <QWidget>

class SelectLocationView;
class ShowcaseEditor;

// The geospatial step: a map, 360 points high, whose pin (a click, or a place found by the search) becomes the
// record's coordinates text.
class EditShowcaseSelectLocationView : public QWidget {
    Q_OBJECT
public:
    static constexpr int mapHeight = 360;

    explicit EditShowcaseSelectLocationView(ShowcaseEditor &editor, QWidget *parent = nullptr);

    SelectLocationView *picker() const { return picker_; }

private:
    SelectLocationView *picker_;
};
