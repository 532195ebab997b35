/*
 * Embeds a map picker and turns each coordinate it reports into text on the editor's record.
 */
#include "features/studio/EditShowcaseSelectLocationView.h"

#include "features/studio/ShowcaseEditor.h"

#include "session/CoordinateString.h"
#include "session/Engine.h"

#include "widgets/SelectLocationView.h"

#include <QPointer>
#include <QVBoxLayout>

EditShowcaseSelectLocationView::EditShowcaseSelectLocationView(ShowcaseEditor &editor, QWidget *parent)
    : QWidget(parent)
{
    // The picker's callback checks this guarded pointer, so a choice made after the editor is
    // destroyed, or while it has no record, is ignored. Otherwise a copy of the record gets the
    // new coordinates and replaces the old one.
    QPointer<ShowcaseEditor> owner(&editor);
    picker_ = new SelectLocationView(
        std::nullopt,
        [owner](const geo::Coordinate &coordinate) {
            if (!owner || !owner->showcase())
                return;
            Showcase::Global record = *owner->showcase();
            record.micro.coordinates = coordinateString(coordinate);
            owner->setShowcase(std::move(record));
        },
        *editor.engine());
    picker_->setFixedHeight(mapHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker_);
    layout->addStretch();
}

#include "moc_EditShowcaseSelectLocationView.cpp"
