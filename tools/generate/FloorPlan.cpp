/*
 * Draws the two floor plans of a loft on one landscape A4 page of a PDF. write() sets the page up
 * so that one painter unit is one point, places the plans side by side, and passes each to
 * groundFloor() or mezzanine() as a Plan, which turns metres into points. Headings, dimensions,
 * scale bar and north arrow are drawn directly in points. Everything goes through one QPainter and
 * later shapes cover earlier ones, so the order of the drawing calls matters. The printed areas
 * and lengths are fixed texts and do not follow the layout constants.
 */
#include "FloorPlan.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <initializer_list>

// Its own namespace: the generator's sources share one compilation, and the loft's layout names are taken.
namespace floor_plan {
namespace {

// The page is laid out in points (1/72 inch); the plans are drawn in metres at 1:150.
constexpr int pointsPerInch = 72;
// A metre is 1000 / 150 = 6.67 mm on paper, or 0.262 inch, which makes about 18.9 points.
constexpr double pointsPerMetre = 1000.0 / 150 / 25.4 * pointsPerInch;
// In points, kept free at the left and right; the page itself is set up without margins.
constexpr double margin = 40;

// The loft's layout in plan (metres): x across, z deep, the window wall at -z drawn at the top.
constexpr double halfWidth = 9.2, halfDepth = 5.6, wall = 0.3;
// The mezzanine fills the north-west corner, up to x = 0 and z = 1.5. Its railing ends at x =
// -1.3, which leaves 1.3 m open for the stair.
constexpr double mezzanineEdgeX = 0.0, mezzanineEdgeZ = 1.5, railingGapX = -1.3;
// The flight runs along x just clear of the mezzanine's edge: it starts at z = 1.55, the edge is
// at 1.5.
constexpr double stairStart = -3.6, stairEnd = -0.2, stairNear = 1.55, stairFar = 2.55;
constexpr int stairRisers = 15, windowBays = 8;

const QColor ink(0x2b, 0x2a, 0x28);
const QColor wallFill(0x3a, 0x37, 0x33);
const QColor brick(0x8c, 0x4a, 0x36);
const QColor glass(0x5b, 0x8d, 0xb5);
const QColor fitted(0xe6, 0xdf, 0xd3);
const QColor furniture(0xf4, 0xf1, 0xeb);
const QColor faint(0x9a, 0x94, 0x8a);

// Takes two opposite corners. Callers give the north-west one first, so width and height come out
// positive, as the loop in hatch() needs.
QRectF span(double x0, double z0, double x1, double z1)
{
    return QRectF(QPointF(x0, z0), QPointF(x1, z1));
}

// One plan on the page: metres in, points out. Lines are given in metres, text in points.
class Plan {
public:
    Plan(QPainter &painter, QPointF topLeft) : painter_(painter)
    {
        // The plan's north-west outer corner of the walls at topLeft.
        transform_.translate(topLeft.x(), topLeft.y());
        // QTransform applies the step added last first: shift the outer corner to the origin,
        // scale, then move to topLeft. The corner (-9.5, -5.9) becomes (0, 0) and lands on
        // topLeft; the loft's centre line lands 9.5 m, about 180 points, to the right of it.
        transform_.scale(pointsPerMetre, pointsPerMetre);
        transform_.translate(halfWidth + wall, halfDepth + wall);
    }

    // For things drawn in points but placed by the plan, such as labels and dimension lines.
    QPointF at(double x, double z) const { return transform_.map(QPointF(x, z)); }

    // The pen width is in metres too and scales with the plan: 0.02 prints as about 0.38 point,
    // half of it outside the area.
    void fill(const QRectF &area, const QColor &colour, double line = 0.02, const QColor &edge = ink) const
    {
        draw([&] {
            painter_.setPen(QPen(edge, line));
            painter_.setBrush(colour);
            painter_.drawRect(area);
        });
    }

    void outline(const QRectF &area, Qt::PenStyle style, const QColor &colour = faint, double line = 0.03) const
    {
        draw([&] {
            painter_.setPen(QPen(colour, line, style));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(area);
        });
    }

    void line(QPointF from, QPointF to, const QColor &colour = ink, double width = 0.02) const
    {
        draw([&] {
            painter_.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            painter_.drawLine(from, to);
        });
    }

    void circle(QPointF centre, double radius, const QColor &colour = furniture) const
    {
        draw([&] {
            painter_.setPen(QPen(ink, 0.02));
            painter_.setBrush(colour);
            painter_.drawEllipse(centre, radius, radius);
        });
    }

    void hatch(const QRectF &area) const
    {
        draw([&] {
            painter_.setClipRect(area);
            painter_.setPen(QPen(faint, 0.015));
            // Diagonals at 45 degrees, 0.5 m apart along x. Starting a full height left of the
            // area lets the first lines reach its top left corner; their overhang at both sides is
            // cut by the clip. An area 9.2 wide and 11.2 high runs d from -11.2 to below 9.2.
            for (double d = -area.height(); d < area.width(); d += 0.5)
                painter_.drawLine(QPointF(area.left() + d, area.bottom()),
                                  QPointF(area.left() + d + area.height(), area.top()));
            painter_.setClipping(false);
        });
    }

    void label(double x, double z, const QString &text, double size = 8.5, const QColor &colour = ink) const
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(size);
        font.setLetterSpacing(QFont::PercentageSpacing, 112);
        painter_.setFont(font);
        painter_.setPen(colour);
        const QPointF centre = at(x, z);
        // The text is centred in a box of 240 by 40 points around the mapped spot. It is drawn
        // without the plan's transform, otherwise the font size would be scaled as metres.
        painter_.drawText(QRectF(centre.x() - 120, centre.y() - 20, 240, 40), Qt::AlignCenter, text);
    }

    // Walls on three sides; the window wall's frame and glass across the north side.
    void shell(bool mezzanine) const
    {
        // The mezzanine's shell stops at its open edge, x = 0, and has neither an east nor a south
        // wall.
        const double east = mezzanine ? mezzanineEdgeX : halfWidth;
        fill(span(-halfWidth - wall, -halfDepth, -halfWidth, mezzanine ? mezzanineEdgeZ : halfDepth + wall), brick);
        if (!mezzanine) {
            fill(span(halfWidth, -halfDepth, halfWidth + wall, halfDepth + wall), wallFill);
            fill(span(-halfWidth, halfDepth, halfWidth, halfDepth + wall), wallFill);
        }
        // The white strip also covers the first 4 cm of the side walls, so it has to follow them;
        // the glass and the posts are then drawn on top of it.
        fill(span(-halfWidth - wall, -halfDepth - 0.12, east + (mezzanine ? 0 : wall), -halfDepth + 0.04), Qt::white);
        line(QPointF(-halfWidth, -halfDepth - 0.04), QPointF(east, -halfDepth - 0.04), glass, 0.05);
        for (int i = 0; i <= windowBays; ++i) {
            // Eight bays have nine posts, 18.4 / 8 = 2.3 m apart. The mezzanine gets the five from
            // -9.2 to 0; the small tolerance keeps rounding from dropping the one right on the
            // edge.
            const double x = -halfWidth + 2 * halfWidth * i / windowBays;
            if (x <= east + 1e-6)
                fill(span(x - 0.06, -halfDepth - 0.12, x + 0.06, -halfDepth + 0.04), wallFill, 0.01);
        }
    }

    // Treads across the stair's width; the arrow points the way the flight goes from this floor.
    enum class Flight { up, down };
    // Both floors draw the same flight in the same place; just the arrowhead and the label differ.
    void stair(Flight flight) const
    {
        fill(span(stairStart, stairNear, stairEnd, stairFar), furniture);
        // 3.4 m over 15 is about 0.23 m a tread. The loop draws the 14 lines between treads, as
        // the outline already closes both ends.
        const double going = (stairEnd - stairStart) / stairRisers;
        for (int i = 1; i < stairRisers; ++i) {
            const double x = stairStart + going * i;
            line(QPointF(x, stairNear), QPointF(x, stairFar), ink, 0.015);
        }
        const double middle = (stairNear + stairFar) / 2;
        const bool up = flight == Flight::up;
        // Going up, the head reaches from x = -0.6 to its tip at -0.3; going down, from -3.2 to
        // -3.5. The shaft drawn below ends inside either head, so one shaft serves both
        // directions.
        const double tip = up ? stairEnd - 0.1 : stairStart + 0.1;
        const double back = up ? -0.3 : 0.3;
        line(QPointF(stairStart + 0.2, middle), QPointF(stairEnd - 0.2, middle), ink, 0.025);
        draw([&] {
            QPainterPath head;
            head.moveTo(tip, middle);
            head.lineTo(tip + back, middle - 0.15);
            head.lineTo(tip + back, middle + 0.15);
            head.closeSubpath();
            painter_.fillPath(head, ink);
        });
        label(stairStart - 0.45, middle, up ? QStringLiteral("UP") : QStringLiteral("DN"), 6.5);
    }

    void column(double x, double z) const { fill(span(x - 0.08, z - 0.08, x + 0.08, z + 0.08), wallFill, 0.01); }

private:
    template <class Draw>
    void draw(Draw &&drawing) const
    {
        // Saving and restoring confines the transform, pen, brush and clip to this one shape, so
        // text drawn afterwards is back in points. The plan's transform is combined with whatever
        // the painter already had.
        painter_.save();
        painter_.setTransform(transform_, true);
        drawing();
        painter_.restore();
    }

    // A reference: the painter must outlive the plan and be active while it draws.
    QPainter &painter_;
    QTransform transform_;
};

// Works from the underlay up: the mezzanine's dashed outline, then the walls, then the furniture,
// whose fills hide whatever lies beneath them.
void groundFloor(const Plan &plan)
{
    // The mezzanine above, over the living room and the kitchen's back.
    plan.outline(span(-halfWidth, -halfDepth, mezzanineEdgeX, mezzanineEdgeZ), Qt::DashLine);
    plan.shell(false);
    for (const QPointF at :
         {QPointF(mezzanineEdgeX, mezzanineEdgeZ), QPointF(mezzanineEdgeX, -2.2), QPointF(-4.6, mezzanineEdgeZ)})
        plan.column(at.x(), at.y());
    plan.stair(Plan::Flight::up);

    // Living room.
    plan.outline(span(-7.9, 0.3, -3.7, 4.2), Qt::DotLine, faint, 0.025);
    plan.fill(span(-7.4, 3.35, -4.2, 4.3), furniture);
    plan.fill(span(-7.2, 3.35, -4.4, 4.05), fitted, 0.012);
    plan.fill(span(-6.5, 2.7, -5.1, 3.2), fitted);
    plan.fill(span(-6.3, 1.0, -5.3, 1.9), furniture);
    plan.circle(QPointF(-7.6, 4.0), 0.22);
    plan.fill(span(-halfWidth, -3.0, -halfWidth + 0.4, 0.5), fitted);

    // Kitchen: the island with its stools, the counter under the windows, the tall units.
    plan.fill(span(0.6, -1.7, 3.2, -0.4), fitted);
    // The stools clear the island: it ends at z = -0.4 and they begin at -0.2 - 0.19 = -0.39.
    for (const double x : {1.2, 1.9, 2.6})
        plan.circle(QPointF(x, -0.2), 0.19);
    plan.fill(span(0.55, -halfDepth + 0.05, 6.25, -halfDepth + 0.74), fitted);
    plan.fill(span(halfWidth - 0.65, -4.8, halfWidth, -1.2), fitted);

    // Dining: the table with three chairs a side.
    plan.fill(span(4.2, 0.9, 6.8, 2.0), fitted);
    // Chair centres lie 0.35 m outside the table's long edges at 0.9 and 2.0, so the 0.44 m
    // squares leave a gap of 0.13 m.
    for (const double x : {4.7, 5.5, 6.3})
        for (const double z : {0.55, 2.35})
            plan.fill(span(x - 0.22, z - 0.22, x + 0.22, z + 0.22), furniture, 0.015);
    plan.circle(QPointF(7.9, 3.9), 0.3, QColor(0xd9, 0xe4, 0xd2));
    plan.fill(span(halfWidth - 0.06, -1.1, halfWidth, 1.1), brick, 0.01);

    plan.label(-6.1, -1.4, QStringLiteral("LIVING"));
    plan.label(-6.1, -0.95, QStringLiteral("under the mezzanine"), 6, faint);
    plan.label(4.2, -3.0, QStringLiteral("KITCHEN"));
    plan.label(5.5, 3.2, QStringLiteral("DINING"));
}

void mezzanine(const Plan &plan)
{
    // The two areas form an L around the mezzanine and meet at x = 0 without overlapping, so no
    // part is hatched twice.
    const QRectF openBelow[] = {span(mezzanineEdgeX, -halfDepth, halfWidth, halfDepth),
                                span(-halfWidth, mezzanineEdgeZ, mezzanineEdgeX, halfDepth)};
    for (const QRectF &area : openBelow) {
        plan.hatch(area);
        plan.outline(area, Qt::DashLine);
    }
    // Comes after the hatching, as does the stair, whose fill has to blank out the lines beneath
    // it.
    plan.shell(true);
    // Glass railing on the open edges; the stair arrives through the gap at the corner.
    plan.line(QPointF(-halfWidth, mezzanineEdgeZ), QPointF(railingGapX, mezzanineEdgeZ), glass, 0.06);
    plan.line(QPointF(mezzanineEdgeX, -halfDepth), QPointF(mezzanineEdgeX, mezzanineEdgeZ), glass, 0.06);
    plan.stair(Plan::Flight::down);

    // Bedroom: the rug, the bed against the windows, the nightstands.
    plan.outline(span(-6.6, -5.2, -2.4, -1.6), Qt::DotLine, faint, 0.025);
    plan.fill(span(-5.6, -5.45, -3.2, -5.3), fitted);
    plan.fill(span(-5.45, -5.28, -3.35, -2.95), furniture);
    plan.fill(span(-5.3, -5.25, -4.5, -4.8), fitted, 0.012);
    plan.fill(span(-4.3, -5.25, -3.5, -4.8), fitted, 0.012);
    for (const double x : {-6.1, -2.7})
        plan.fill(span(x - 0.25, -5.3, x + 0.25, -4.8), fitted);
    plan.fill(span(-1.7, -3.2, -0.8, -2.3), furniture);
    // The study corner by the brick wall.
    plan.fill(span(-8.9, -1.2, -7.4, 0.8), fitted);

    plan.label(-4.4, -2.1, QStringLiteral("BEDROOM"));
    plan.label(-7.0, 1.05, QStringLiteral("STUDY"));
    plan.label(4.6, -0.2, QStringLiteral("OPEN TO BELOW"), 8.5, faint);
}

// The point is the left end of the text's baseline, not a corner of its box. The font and pen stay
// set on the painter, so each drawing helper sets its own.
void heading(QPainter &painter, QPointF at, const QString &text, double size, bool bold, const QColor &colour = ink)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(at, text);
}

// A dimension line with ticks at both ends and its length between them.
void dimension(QPainter &painter, QPointF from, QPointF to, const QString &text)
{
    painter.setPen(QPen(ink, 0.6));
    painter.drawLine(from, to);
    // A unit vector along the line, with a second one at a right angle to it; the two ends must
    // differ, or this divides by zero.
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-along.y(), along.x());
    // Both vectors added give a diagonal, so the ticks slant across the line's ends in either
    // direction.
    for (const QPointF end : {from, to})
        painter.drawLine(end - (along + across) * 3, end + (along + across) * 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7);
    painter.setFont(font);
    // Along a line drawn left to right, across points down the page, so the text sits 8 points
    // above it. On one drawn downwards it sits 8 points to the right and is turned to read
    // upwards.
    const QPointF middle = (from + to) / 2 - across * 8;
    painter.save();
    painter.translate(middle);
    if (std::abs(along.y()) > std::abs(along.x()))
        painter.rotate(-90);
    painter.drawText(QRectF(-60, -8, 120, 16), Qt::AlignCenter, text);
    painter.restore();
}

void scaleBar(QPainter &painter, QPointF at)
{
    for (int metre = 0; metre < 5; ++metre) {
        const QRectF segment(at.x() + metre * pointsPerMetre, at.y(), pointsPerMetre, 4);
        painter.setPen(QPen(ink, 0.5));
        // Starts dark at zero and alternates, so the five segments end dark too.
        painter.setBrush(metre % 2 ? Qt::white : ink);
        painter.drawRect(segment);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(6.5);
    painter.setFont(font);
    painter.setPen(ink);
    for (const int metre : {0, 1, 5})
        painter.drawText(QRectF(at.x() + metre * pointsPerMetre - 10, at.y() + 6, 20, 10), Qt::AlignCenter,
                         metre == 5 ? QStringLiteral("5 m") : QString::number(metre));
}

// North points up the page, to the window wall.
void northArrow(QPainter &painter, QPointF centre)
{
    QPainterPath arrow;
    arrow.moveTo(centre + QPointF(0, -14));
    arrow.lineTo(centre + QPointF(7, 8));
    arrow.lineTo(centre + QPointF(0, 3));
    arrow.lineTo(centre + QPointF(-7, 8));
    arrow.closeSubpath();
    painter.fillPath(arrow, ink);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(centre.x() - 10, centre.y() - 30, 20, 14), Qt::AlignCenter, QStringLiteral("N"));
}

} // namespace

// False when the painter cannot start on the file or cannot finish the page.
bool write(const QString &file)
{
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Aspen Loft: floor plans"));
    writer.setCreator(QStringLiteral("Pelmox"));
    // Without page margins the painter's origin is the corner of the paper, and positions can be
    // worked out from the full page size.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    // At 72 dots per inch one painter unit is one point, which the whole layout assumes. It is set
    // before painting begins, together with the page layout.
    writer.setResolution(pointsPerInch);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF page = writer.pageLayout().fullRectPoints().size();

    // The sheet's content, from the title to the scale bar, centred from top to bottom.
    const double planWidth = (2 * (halfWidth + wall)) * pointsPerMetre;
    // From the outer face of the window frame to that of the south wall: 11.62 m, about 220
    // points.
    const double planHeight = (2 * halfDepth + wall + 0.12) * pointsPerMetre;
    // The foot's 64 points are the 48 down to the scale bar plus the 16 to the bottom of its
    // figures; a change to either has to be carried over here.
    const double titleHeight = 90, footHeight = 64;
    const double sheetTop = (page.height() - titleHeight - planHeight - footHeight) / 2;
    heading(painter, QPointF(margin, sheetTop + 14), QStringLiteral("Aspen Loft"), 20, true);
    heading(painter, QPointF(margin, sheetTop + 32),
            QStringLiteral("Floor plans · two-storey loft above a converted print shop"), 9.5, false, faint);

    // What the margins and two plans leave of the page's 842 points: 842 - 80 - 2 * 359 is about
    // 44. It has to hold the upright dimension line and its text, and puts the right-hand plan
    // flush with the right margin.
    const double gap = page.width() - 2 * margin - 2 * planWidth;
    const double top = sheetTop + titleHeight;
    const QPointF ground(margin, top), upper(margin + planWidth + gap, top);
    groundFloor(Plan(painter, ground));
    mezzanine(Plan(painter, upper));

    heading(painter, ground + QPointF(0, -22), QStringLiteral("GROUND FLOOR"), 10, true);
    heading(painter, ground + QPointF(0, -10), QStringLiteral("206 m² · ceiling 6.1 m"), 7.5, false, faint);
    heading(painter, upper + QPointF(0, -22), QStringLiteral("MEZZANINE"), 10, true);
    heading(painter, upper + QPointF(0, -10), QStringLiteral("65 m² · floor at +3.05 m"), 7.5, false, faint);

    // Draws nothing; it maps metres to page positions so that the dimension lines match the ground
    // floor's walls.
    const Plan plan(painter, ground);
    // 16 points below the south wall leaves just the height of the text box, which sits between
    // the wall and the line.
    const double below = plan.at(0, halfDepth + wall).y() + 16;
    // Measures between the walls' inner faces: 2 * 9.2 = 18.40 m here and 2 * 5.6 = 11.20 m for
    // the depth. A change to the constants moves the lines but not these texts.
    dimension(painter, QPointF(plan.at(-halfWidth, 0).x(), below), QPointF(plan.at(halfWidth, 0).x(), below),
              QStringLiteral("18.40 m"));
    const double beside = plan.at(halfWidth + wall, 0).x() + 14;
    dimension(painter, QPointF(beside, plan.at(0, -halfDepth).y()), QPointF(beside, plan.at(0, halfDepth).y()),
              QStringLiteral("11.20 m"));

    const double foot = top + planHeight + 48;
    scaleBar(painter, QPointF(margin, foot));
    heading(painter, QPointF(margin + 5 * pointsPerMetre + 16, foot + 6), QStringLiteral("Scale 1:150 on A4"), 7.5,
            false, faint);
    northArrow(painter, QPointF(page.width() - margin - 10, sheetTop + 20));
    heading(painter, QPointF(upper.x(), foot + 6),
            QStringLiteral("The west wall, in red, is exposed brick. Dashed: the mezzanine's edge above."), 7, false,
            faint);
    // Finishes the PDF, so the file is complete only after this call.
    return painter.end();
}

} // namespace floor_plan

// The entry point outside the namespace; passes on write()'s result.
bool writeFloorPlan(const QString &file)
{
    return floor_plan::write(file);
}
