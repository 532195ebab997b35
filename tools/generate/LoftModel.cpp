/*
 * Writes the sample loft as a model package: PNG textures, an OBJ mesh, its material library, a
 * units file and a tour taken from a JSON record. The room functions all append boxes, cylinders,
 * beams and pictures to one shared ObjBuilder, in metres, and writeLoftPackage saves its text once
 * they are done. Two sets of names tie the parts together: the material given to each object must
 * be a newmtl entry in materialLibrary, and each texture path there must match a name in
 * writeTextures. Renaming on one side alone breaks the link.
 */
#include "LoftModel.h"

#include "ObjBuilder.h"
#include "ProceduralTextures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

using glm::vec2;
using glm::vec3;


// The loft's extent (metres): x across, z deep with the window wall at -z, y up.
constexpr float halfWidth = 9.2f, halfDepth = 5.6f, height = 6.1f;
// The deck covers x from the west wall to 0 and z from the window wall to 1.5; the rest of the
// loft is open to the full height.
constexpr float mezzanineFloor = 3.05f, mezzanineEdgeX = 0.0f, mezzanineEdgeZ = 1.5f;

// The floor's top face lies at y = 0 and the slabs and walls grow outwards from the extent, so the
// inner faces stay exactly on halfWidth, halfDepth and height, and furniture can be placed against
// those numbers.
void shell(ObjBuilder &obj)
{
    obj.object("floor", "oak_flooring");
    obj.box({-halfWidth, -0.1f, -halfDepth}, {halfWidth, 0, halfDepth});
    obj.object("ceiling", "concrete_ceiling");
    obj.box({-halfWidth, height, -halfDepth}, {halfWidth, height + 0.25f, halfDepth}, 3);
    obj.object("west_wall", "brick_wall");
    obj.box({-halfWidth - 0.3f, 0, -halfDepth}, {-halfWidth, height, halfDepth}, 2);
    obj.object("east_wall", "plaster_wall");
    obj.box({halfWidth, 0, -halfDepth}, {halfWidth + 0.3f, height, halfDepth}, 2);
    obj.object("south_wall", "plaster_wall");
    obj.box({-halfWidth, 0, halfDepth}, {halfWidth, height, halfDepth + 0.3f}, 2);

    // The window wall: steel mullions and transoms around tall panes of glass.
    obj.object("window_frame", "steel_frame");
    // Eight bays over 18.4 m are 2.3 m each; the loop runs to i = bays inclusive because closing
    // the last bay takes a ninth mullion.
    const int bays = 8;
    for (int i = 0; i <= bays; ++i) {
        const float x = -halfWidth + 2 * halfWidth * float(i) / float(bays);
        obj.box({x - 0.05f, 0, -halfDepth - 0.12f}, {x + 0.05f, height, -halfDepth + 0.04f});
    }
    // The last bar starts 0.12 below the ceiling so that its top, y + 0.12, ends exactly at the
    // ceiling height.
    for (const float y : {0.0f, 0.45f, 3.0f, height - 0.12f})
        obj.box({-halfWidth, y, -halfDepth - 0.12f}, {halfWidth, y + 0.12f, -halfDepth + 0.04f});
    obj.object("window_panes", "clear_glass");
    // A single 2 cm sheet spans all the bays. It lies within the depth of the frame bars, so the
    // mullions divide it visually on both sides.
    obj.box({-halfWidth, 0.12f, -halfDepth - 0.05f}, {halfWidth, height - 0.12f, -halfDepth - 0.03f});
}

void mezzanine(ObjBuilder &obj)
{
    obj.object("mezzanine_deck", "oak_flooring");
    obj.box({-halfWidth, mezzanineFloor - 0.25f, -halfDepth}, {mezzanineEdgeX, mezzanineFloor, mezzanineEdgeZ});
    obj.object("mezzanine_steel", "steel_beam");
    // The two edge beams hang directly under the deck: its underside is at 3.05 - 0.25 = 2.8, and
    // they reach down to 2.5.
    obj.box({-halfWidth, mezzanineFloor - 0.55f, mezzanineEdgeZ - 0.1f},
            {mezzanineEdgeX, mezzanineFloor - 0.25f, mezzanineEdgeZ + 0.05f});
    obj.box({mezzanineEdgeX - 0.05f, mezzanineFloor - 0.55f, -halfDepth},
            {mezzanineEdgeX + 0.1f, mezzanineFloor - 0.25f, mezzanineEdgeZ});
    // These vec2 values hold x and z, so at.y below is a depth, not a height. The columns stop at
    // 2.8, the underside of the deck.
    for (const vec2 at :
         {vec2(mezzanineEdgeX, mezzanineEdgeZ), vec2(mezzanineEdgeX, -2.2f), vec2(-4.6f, mezzanineEdgeZ)})
        obj.box({at.x - 0.08f, 0, at.y - 0.08f}, {at.x + 0.08f, mezzanineFloor - 0.25f, at.y + 0.08f});
    // Glass railing on the open edges, a steel rail on top; the stair arrives through the gap.
    obj.object("mezzanine_railing", "railing_glass");
    // The front railing ends at x = -1.3 while the deck runs on to x = 0. That 1.3 m opening has
    // to stay in line with the top of the stair, which ends at x = -0.2.
    obj.box({-halfWidth, mezzanineFloor, mezzanineEdgeZ - 0.03f},
            {-1.3f, mezzanineFloor + 1.0f, mezzanineEdgeZ - 0.01f});
    obj.box({mezzanineEdgeX - 0.03f, mezzanineFloor, -halfDepth},
            {mezzanineEdgeX - 0.01f, mezzanineFloor + 1.0f, mezzanineEdgeZ});
    obj.object("railing_rail", "steel_frame");
    obj.box({-halfWidth, mezzanineFloor + 1.0f, mezzanineEdgeZ - 0.05f},
            {-1.3f, mezzanineFloor + 1.05f, mezzanineEdgeZ + 0.01f});
    obj.box({mezzanineEdgeX - 0.05f, mezzanineFloor + 1.0f, -halfDepth},
            {mezzanineEdgeX + 0.01f, mezzanineFloor + 1.05f, mezzanineEdgeZ});
}

// The stair climbs along +x just outside the deck's front edge. Its rise is derived from
// mezzanineFloor, so a change of deck height carries through to treads, stringers and handrail.
void stair(ObjBuilder &obj)
{
    // Fifteen risers along the mezzanine's front edge, from the floor at x -3.6 up to its open corner;
    // open treads on two steel stringers.
    const int steps = 15;
    const float z0 = mezzanineEdgeZ + 0.05f, z1 = mezzanineEdgeZ + 1.05f, start = -3.6f, end = -0.2f;
    // With 15 steps the rise is 3.05 / 15, about 0.203 m, and the going is 3.4 / 15, about 0.227
    // m.
    const float run = end - start, rise = mezzanineFloor / float(steps), going = run / float(steps);
    obj.object("stair_treads", "walnut_wood");
    // One tread fewer than there are risers, because the deck itself is the last step. The
    // fourteenth tread lies at about 2.85 m, one rise below 3.05.
    for (int i = 0; i < steps - 1; ++i) {
        const float top = rise * float(i + 1);
        const float front = start + going * float(i);
        // The extra 0.03 makes each tread reach a little under the next one, so no gap shows
        // between them from above.
        obj.box({front, top - 0.05f, z0}, {front + going + 0.03f, top, z1});
    }
    obj.object("stair_stringers", "steel_stair");
    for (const float z : {z0 - 0.03f, z1 + 0.03f}) {
        obj.beam({start, 0.0f, z}, {end, mezzanineFloor, z}, 0.06f);
        // The first z is z0 - 0.03, which fails this test, so only the side away from the deck
        // gets a handrail and posts.
        if (z > z0) { // the open side's handrail
            obj.beam({start, 0.95f, z}, {end, mezzanineFloor + 0.95f, z}, 0.045f);
            for (int post = 0; post < 4; ++post) {
                // Posts stand at the middle of four equal parts of the run: t = 0.125, 0.375,
                // 0.625 and 0.875. Using t for both x and y keeps their feet on the sloping
                // stringer and their tops on the handrail 0.95 above.
                const float t = (float(post) + 0.5f) / 4;
                const float x = start + run * t, y = mezzanineFloor * t;
                obj.box({x - 0.015f, y, z - 0.015f}, {x + 0.015f, y + 0.95f, z + 0.015f});
            }
        }
    }
}

// zBack is the plane behind the backrest, and the seat extends 0.95 from it in the facing
// direction. With zBack 4.3 and facingPlusZ false, the sofa fills z 3.35 to 4.3 and its backrest
// 4.05 to 4.3.
void sofa(ObjBuilder &obj, float x0, float x1, float zBack, bool facingPlusZ)
{
    const float depth = 0.95f, dir = facingPlusZ ? 1.0f : -1.0f;
    const float front = zBack + dir * depth;
    // Sorted so that the boxes below get their lower corner first whichever way the sofa faces.
    const float z0 = std::min(zBack, front), z1 = std::max(zBack, front);
    obj.object("sofa", "sofa_fabric");
    obj.box({x0, 0.12f, z0}, {x1, 0.45f, z1}, 0.5f);
    const float backZ0 = facingPlusZ ? z0 : z1 - 0.25f, backZ1 = facingPlusZ ? z0 + 0.25f : z1;
    obj.box({x0, 0.45f, backZ0}, {x1, 0.88f, backZ1}, 0.5f);
    obj.box({x0, 0.45f, z0}, {x0 + 0.2f, 0.66f, z1}, 0.5f);
    obj.box({x1 - 0.2f, 0.45f, z0}, {x1, 0.66f, z1}, 0.5f);
    obj.object("sofa_cushions", "sofa_fabric");
    const int cushions = 3;
    for (int i = 0; i < cushions; ++i) {
        // Cushions share the width between the two 0.2 m arms: a 3.2 m sofa leaves 2.8 m, about
        // 0.93 m each, less 2 cm at either side for a visible joint.
        const float a = x0 + 0.2f + (x1 - x0 - 0.4f) * float(i) / float(cushions);
        const float b = x0 + 0.2f + (x1 - x0 - 0.4f) * float(i + 1) / float(cushions);
        // The two cases mirror each other: 5 cm is left free at the front edge, and 2 cm in front
        // of the 25 cm backrest.
        obj.box({a + 0.02f, 0.45f, facingPlusZ ? z0 + 0.27f : z0 + 0.05f},
                {b - 0.02f, 0.58f, facingPlusZ ? z1 - 0.05f : z1 - 0.27f}, 0.5f);
    }
    obj.object("sofa_legs", "brass_metal");
    for (const float x : {x0 + 0.08f, x1 - 0.08f})
        for (const float z : {z0 + 0.08f, z1 - 0.08f})
            obj.cylinder({x, 0, z}, 0.025f, 0.12f, 12);
}

// lo and hi are the outer bounds of the whole table. hi.y is the height of the surface that things
// are set on, and lo.y is the floor it stands on, which lets the bedroom use it on the mezzanine.
void table(ObjBuilder &obj, const QByteArray &name, vec3 lo, vec3 hi, const QByteArray &top, const QByteArray &legs)
{
    obj.object(name + "_top", top);
    obj.box({lo.x, hi.y - 0.04f, lo.z}, hi, 1);
    obj.object(name + "_legs", legs);
    for (const float x : {lo.x + 0.06f, hi.x - 0.06f})
        for (const float z : {lo.z + 0.06f, hi.z - 0.06f})
            obj.box({x - 0.025f, lo.y, z - 0.025f}, {x + 0.025f, hi.y - 0.04f, z + 0.025f});
}

void chair(ObjBuilder &obj, vec3 at, float facing)
{
    // Builds the chair's own axes from a turn about y. At facing 0 local z is world +z; at pi both
    // x and z are reversed. The backrest sits at local -z, so a sitter looks along local +z.
    const vec3 z(std::sin(facing), 0, std::cos(facing)), x(z.z, 0, -z.x), y(0, 1, 0);
    obj.object("dining_chair", "chair_fabric");
    obj.box({-0.22f, 0.44f, -0.22f}, {0.22f, 0.5f, 0.22f}, 0.5f, {}, at, x, y, z);
    obj.box({-0.22f, 0.5f, -0.24f}, {0.22f, 0.92f, -0.2f}, 0.5f, {}, at, x, y, z);
    obj.object("dining_chair_legs", "steel_frame");
    for (const float lx : {-0.19f, 0.19f})
        for (const float lz : {-0.19f, 0.19f})
            obj.box({lx - 0.015f, 0, lz - 0.015f}, {lx + 0.015f, 0.44f, lz + 0.015f}, 1, {}, at, x, y, z);
}

// The argument is the level of the lamp's lower end, not of the ceiling. The cord starts 0.3 above
// it, where the shade ends, and runs to the full room height, so a pendant placed under the
// mezzanine would pass through the deck.
void pendant(ObjBuilder &obj, vec3 bottom)
{
    obj.object("pendant_cord", "steel_frame");
    obj.box({bottom.x - 0.006f, bottom.y + 0.3f, bottom.z - 0.006f}, {bottom.x + 0.006f, height, bottom.z + 0.006f});
    obj.object("pendant_shade", "brass_metal");
    obj.cylinder(bottom + vec3(0, 0.02f, 0), 0.17f, 0.28f);
    obj.object("pendant_bulb", "lamp_bulb");
    // The bulb starts 1 cm below the given point and the shade 2 cm above it, so 3 cm of the bulb
    // shows beneath the rim.
    obj.cylinder(bottom - vec3(0, 0.01f, 0), 0.07f, 0.06f, 16);
}

void floorLamp(ObjBuilder &obj, vec3 at)
{
    obj.object("floor_lamp_stand", "brass_metal");
    obj.cylinder(at, 0.16f, 0.03f);
    // The pole ends at 1.45, inside the shade that spans 1.3 to 1.64, so its end is hidden.
    obj.cylinder(at, 0.015f, 1.45f, 12);
    obj.object("floor_lamp_shade", "lampshade_fabric");
    obj.cylinder(at + vec3(0, 1.3f, 0), 0.22f, 0.34f);
}

// Fills a row along x with books whose sizes and colours follow from the index alone, so the
// result is the same on every run. The seed picks where in the pattern the row begins.
void books(ObjBuilder &obj, vec3 shelfStart, float length, int seed)
{
    obj.object("books", "book_paper");
    float x = shelfStart.x;
    int i = seed;
    // The thickest book is 0.045, so one that starts just before this limit still ends inside the
    // given length.
    while (x < shelfStart.x + length - 0.06f) {
        // For i = 3: 21 % 5 = 1 gives a thickness of 0.03, 9 % 4 = 1 a height of about 0.247, and
        // 15 % 6 = 3 the green.
        const float thick = 0.025f + 0.02f * float((i * 7) % 5) / 4;
        const float tall = 0.22f + 0.08f * float((i * 3) % 4) / 3;
        const vec3 palette[] = {{0.55f, 0.12f, 0.1f}, {0.12f, 0.25f, 0.45f}, {0.8f, 0.7f, 0.45f},
                                {0.15f, 0.35f, 0.2f}, {0.85f, 0.85f, 0.8f},  {0.3f, 0.2f, 0.15f}};
        obj.box({x, shelfStart.y, shelfStart.z - 0.11f}, {x + thick, shelfStart.y + tall, shelfStart.z + 0.11f}, 1,
                palette[(i * 5) % 6]);
        x += thick + 0.004f;
        ++i;
    }
}

void living(ObjBuilder &obj)
{
    obj.object("living_rug", "carpet_rug");
    // Raised 1.5 cm so that the flat rug does not coincide with the floor's top face, which would
    // flicker when rendered.
    obj.picture({-7.9f, 0.015f, 4.2f}, {4.2f, 0, 0}, {0, 0, -3.9f});
    sofa(obj, -7.4f, -4.2f, 4.3f, false);
    table(obj, "coffee_table", {-6.5f, 0, 2.7f}, {-5.1f, 0.42f, 3.2f}, "walnut_wood", "brass_metal");
    floorLamp(obj, {-7.6f, 0, 4.0f});
    // An armchair facing the sofa across the table.
    obj.object("armchair", "sofa_fabric");
    obj.box({-6.3f, 0.15f, 1.0f}, {-5.3f, 0.45f, 1.9f}, 0.5f);
    // The backrest is at the low-z end, so the chair looks towards +z, where the coffee table and
    // sofa are.
    obj.box({-6.3f, 0.45f, 1.0f}, {-5.3f, 0.9f, 1.2f}, 0.5f);
    // A bookcase against the brick wall under the mezzanine.
    obj.object("bookcase", "walnut_wood");
    const float x0 = -halfWidth + 0.02f, x1 = -halfWidth + 0.4f;
    obj.box({x0, 0, -3.0f}, {x1, 2.4f, -2.97f});
    obj.box({x0, 0, 0.47f}, {x1, 2.4f, 0.5f});
    // Five boards at a pitch of 0.55, with their tops at 0.08 + 0.55 * shelf. The loop after this
    // fills only the lower four, leaving the top board empty.
    for (int shelf = 0; shelf < 5; ++shelf)
        obj.box({x0, 0.05f + 0.55f * float(shelf), -3.0f}, {x1, 0.08f + 0.55f * float(shelf), 0.5f});
    for (int shelf = 0; shelf < 4; ++shelf) {
        // Books stand along z here: build them along x in a turned frame.
        const float y = 0.08f + 0.55f * float(shelf);
        obj.object("books", "book_paper");
        // This row advances along z, so x carries the books' depth here, unlike in books().
        float z = -2.95f;
        // Each shelf enters the repeating pattern 11 books later, so that neighbouring shelves do
        // not look alike.
        int i = shelf * 11;
        while (z < 0.35f) {
            const float thick = 0.025f + 0.02f * float((i * 7) % 5) / 4, tall = 0.22f + 0.1f * float((i * 3) % 4) / 3;
            const vec3 palette[] = {{0.55f, 0.12f, 0.1f}, {0.12f, 0.25f, 0.45f}, {0.8f, 0.7f, 0.45f},
                                    {0.15f, 0.35f, 0.2f}, {0.85f, 0.85f, 0.8f},  {0.3f, 0.2f, 0.15f}};
            // Skips drawing but still advances z below, which leaves a space one book wide. Shelf
            // 2 starts at i = 22, and 22 % 9 = 4, so it opens with such a gap.
            if ((i % 9) != 4) // a gap now and then
                obj.box({x0 + 0.06f, y, z}, {x1 - 0.08f, y + tall, z + thick}, 1, palette[(i * 5) % 6]);
            z += thick + 0.004f;
            ++i;
        }
    }
    // Art on the east wall.
    obj.object("artwork", "art_canvas");
    obj.picture({halfWidth - 0.02f, 1.3f, 1.1f}, {0, 0, -2.2f}, {0, 1.5f, 0});
    obj.object("artwork_frame", "walnut_wood");
    obj.box({halfWidth - 0.05f, 1.25f, -1.15f}, {halfWidth, 1.3f, 1.15f});
    obj.box({halfWidth - 0.05f, 2.8f, -1.15f}, {halfWidth, 2.85f, 1.15f});
}

void kitchen(ObjBuilder &obj)
{
    obj.object("kitchen_island", "walnut_wood");
    obj.box({0.7f, 0, -1.6f}, {3.1f, 0.88f, -0.7f});
    obj.object("island_top", "marble_counter");
    // The top overhangs the island by 0.1 on three sides but by 0.3 towards +z, where the bar
    // stools stand.
    obj.box({0.6f, 0.88f, -1.7f}, {3.2f, 0.93f, -0.4f}, 1.3f);
    obj.object("back_counter", "walnut_wood");
    obj.box({0.6f, 0, -halfDepth + 0.06f}, {6.2f, 0.86f, -halfDepth + 0.7f});
    obj.object("back_counter_top", "marble_counter");
    obj.box({0.55f, 0.86f, -halfDepth + 0.05f}, {6.25f, 0.9f, -halfDepth + 0.74f}, 1.3f);
    obj.object("tall_units", "walnut_wood");
    obj.box({halfWidth - 0.65f, 0, -4.8f}, {halfWidth, 2.5f, -1.2f});
    obj.object("unit_handles", "brass_metal");
    // Gives six handles, from z = -4.6 to -1.6. The next step would land at about -1.0, well past
    // the limit, so float rounding cannot change the count.
    for (float z = -4.6f; z < -1.2f; z += 0.6f)
        obj.box({halfWidth - 0.68f, 0.9f, z + 0.2f}, {halfWidth - 0.65f, 1.3f, z + 0.23f});
    for (const float x : {1.2f, 1.9f, 2.6f}) {
        pendant(obj, {x, 2.25f, -1.15f});
        // The object has to be started anew in each pass, because pendant() has just switched to
        // the bulb and its material.
        obj.object("bar_stool", "steel_stair");
        obj.cylinder({x, 0, -0.2f}, 0.018f, 0.72f, 10);
        obj.cylinder({x, 0, -0.2f}, 0.2f, 0.02f);
        obj.object("bar_stool_seat", "leather_seat");
        obj.cylinder({x, 0.72f, -0.2f}, 0.19f, 0.06f);
    }
    table(obj, "dining_table", {4.2f, 0, 0.9f}, {6.8f, 0.75f, 2.0f}, "walnut_wood", "steel_frame");
    // The rows stand on opposite sides of the table, so the second is turned by pi to face it as
    // well.
    for (const float x : {4.7f, 5.5f, 6.3f}) {
        chair(obj, {x, 0, 0.55f}, 0);
        chair(obj, {x, 0, 2.35f}, std::numbers::pi_v<float>);
    }
    pendant(obj, {5.5f, 2.2f, 1.45f});
    obj.object("plant_pot", "concrete_pot");
    obj.cylinder({7.9f, 0, 3.9f}, 0.3f, 0.55f);
    obj.object("plant_leaves", "leaf_plant");
    // Seven leaves fan out around the pot's axis, 0.9 radians apart. Each starts at about the rim,
    // 0.55, rises 1.1 and leans 0.3 outwards; i % 3 staggers their heights by up to 0.1.
    for (int i = 0; i < 7; ++i) {
        const float a = float(i) * 0.9f;
        const vec3 c(7.9f, 0.55f, 3.9f), d(std::sin(a), 0, std::cos(a));
        obj.face(c - d * 0.05f + vec3(0, 0.05f * float(i % 3), 0), glm::cross(d, vec3(0, 1, 0)) * 0.45f,
                 d * 0.3f + vec3(0, 1.1f, 0), 1);
    }
}

void bedroom(ObjBuilder &obj)
{
    // Everything here stands on the deck, so each height is given relative to y. A bare number
    // would put the piece on the ground floor.
    const float y = mezzanineFloor;
    obj.object("bedroom_rug", "carpet_rug");
    obj.picture({-6.6f, y + 0.012f, -1.6f}, {4.2f, 0, 0}, {0, 0, -3.6f});
    obj.object("bed_frame", "walnut_wood");
    obj.box({-5.5f, y, -5.3f}, {-3.3f, y + 0.32f, -2.9f});
    obj.box({-5.6f, y, -5.45f}, {-3.2f, y + 1.05f, -5.3f});
    obj.object("mattress", "linen_fabric");
    obj.box({-5.45f, y + 0.32f, -5.28f}, {-3.35f, y + 0.55f, -2.95f}, 0.5f);
    obj.object("pillows", "linen_fabric");
    obj.box({-5.3f, y + 0.55f, -5.25f}, {-4.5f, y + 0.7f, -4.8f}, 0.5f);
    obj.box({-4.3f, y + 0.55f, -5.25f}, {-3.5f, y + 0.7f, -4.8f}, 0.5f);
    obj.object("bed_throw", "sofa_fabric");
    // The throw lies on the mattress top at 0.55 and is 2 cm wider on each side, so its edges stay
    // visible.
    obj.box({-5.47f, y + 0.55f, -3.9f}, {-3.33f, y + 0.58f, -2.93f}, 0.5f);
    for (const float x : {-6.1f, -2.7f}) {
        // The tabletop at y + 0.5 is also where the bedside lamp below begins; change the two
        // together.
        table(obj, "nightstand", {x - 0.25f, y, -5.3f}, {x + 0.25f, y + 0.5f, -4.8f}, "walnut_wood", "brass_metal");
        obj.object("bedside_lamp", "lampshade_fabric");
        obj.cylinder({x, y + 0.5f, -5.05f}, 0.12f, 0.3f);
    }
    // A reading corner and a desk by the railing.
    obj.object("lounge_chair", "leather_seat");
    obj.box({-1.7f, y + 0.2f, -3.2f}, {-0.8f, y + 0.45f, -2.3f}, 0.5f);
    obj.box({-1.7f, y + 0.45f, -3.2f}, {-0.8f, y + 1.0f, -3.0f}, 0.5f);
    table(obj, "desk", {-8.9f, y, -1.2f}, {-7.4f, y + 0.75f, 0.8f}, "walnut_wood", "steel_frame");
    books(obj, {-8.6f, y + 0.75f, -0.9f}, 0.6f, 3);
    obj.object("desk_lamp", "lamp_bulb");
    obj.cylinder({-8.2f, y + 0.75f, 0.4f}, 0.05f, 0.35f, 12);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves an existing file as it was.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Every statement of the material library the reader knows is used at least once.
const char *const materialLibrary = R"(# Pelmox sample loft materials
newmtl oak_flooring
Ka 0.05 0.04 0.03
Kd 1 1 1
Ks 0.2 0.2 0.2
Ns 120
map_Kd -s 0.5 0.5 1 textures/oak_planks.png
norm -s 0.5 0.5 1 textures/oak_planks_normal.png
map_Pr -s 0.5 0.5 1 textures/oak_planks_roughness.png
Pm 0

newmtl brick_wall
Kd 1 1 1
map_Kd textures/brick.png
map_Bump -bm 1.5 textures/brick_normal.png
Pr 0.9

newmtl plaster_wall
Kd 0.86 0.84 0.8
Pr 0.85

newmtl concrete_ceiling
Kd 1 1 1
map_Kd textures/concrete.png
bump textures/concrete_normal.png
Pr 0.8

newmtl concrete_pot
Kd 0.7 0.7 0.68
map_Kd -s 0.3 0.3 1 textures/concrete.png
Pr 0.7

newmtl clear_glass
Kd 0.08 0.1 0.1
Ks 1 1 1
Ns 900
Pr 0.05
d 0.18

newmtl railing_glass
Kd 0.12 0.16 0.15
Ks 1 1 1
Pr 0.05
Tr 0.75

newmtl steel_frame
Kd 0.08 0.08 0.09
Pm 0.9
Pr 0.35
Ks 0.6 0.6 0.6

newmtl steel_beam
Kd 0.12 0.12 0.13
Pm 0.8
Pr 0.5

newmtl steel_stair
Kd 0.1 0.1 0.11
Pm 0.95
Pr 0.3

newmtl brass_metal
Kd 0.78 0.6 0.3
map_Pm textures/brass_metalness.png
Pr 0.3
Ks 0.9 0.75 0.5

newmtl walnut_wood
Kd 1 1 1
map_Kd -s 0.8 0.8 1 textures/walnut.png
Pr 0.55

newmtl marble_counter
Kd 1 1 1
map_Kd textures/marble.png
map_Ks textures/marble_specular.png
Pr 0.15

newmtl sofa_fabric
Kd 0.42 0.46 0.5
map_Kd -s 2 2 1 textures/weave.png
map_Bump -s 2 2 1 -bm 0.6 textures/weave_normal.png
Pr 0.95

newmtl chair_fabric
Kd 0.72 0.62 0.5
map_Kd -s 2 2 1 textures/weave.png
Pr 0.95

newmtl linen_fabric
Kd 0.92 0.9 0.86
map_Kd -s 3 3 1 textures/weave.png
Pr 1

newmtl leather_seat
Kd 0.45 0.25 0.14
Pr 0.45
Ks 0.3 0.25 0.2

newmtl carpet_rug
Kd 1 1 1
map_Kd -clamp on -o 0.0 0.0 0 textures/rug.png
Pr 1

newmtl book_paper
Kd 1 1 1
Pr 0.8

newmtl art_canvas
Kd 1 1 1
map_Kd -clamp on textures/art.png
Pr 0.7

newmtl lamp_bulb
Kd 1 0.95 0.85
Ke 9 7.5 5

newmtl lampshade_fabric
Kd 0.95 0.9 0.8
map_Ke textures/lampshade_glow.png
Pr 0.9

newmtl leaf_plant
Kd 1 1 1
map_Kd textures/leaf.png
map_d textures/leaf.png
Pr 0.6
)";

// Renders all the images in memory first and then saves them. The folder must already exist. A
// failed save stops the loop and leaves the images saved before it in place.
bool writeTextures(const QString &folder)
{
    using namespace textures;
    const int size = 512;
    const auto mix = [](QColor a, QColor b, float t) {
        // The callers below pass values outside 0 to 1, such as a negative one for a brick value
        // of 0.5, and QColor::fromRgbF needs components in range.
        t = std::clamp(t, 0.0f, 1.0f);
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t);
    };
    struct Texture {
        const char *name;
        QImage image;
    };
    const Texture made[] = {
        {"oak_planks", colour(size, [&](float u, float v) { return mix(QColor(120, 78, 42), QColor(196, 146, 94), planks(u, v)); })},
        {"oak_planks_normal", normals(size, planks, 6)},
        {"oak_planks_roughness", grey(size, [](float u, float v) { return 0.45f + 0.3f * (1 - planks(u, v)); })},
        {"brick", colour(size, [&](float u, float v) {
             const float b = bricks(u, v);
             // Values below 0.3 take the greys and the others the reds. For example 0.2 mixes the
             // greys at 0.6, and 0.8 mixes the reds at 0.5; from 0.3 to 0.6 the darkest red is
             // used.
             return b < 0.3f ? mix(QColor(150, 146, 138), QColor(190, 186, 176), b * 3)
                             : mix(QColor(120, 52, 36), QColor(178, 92, 62), (b - 0.6f) * 2.5f);
         })},
        {"brick_normal", normals(size, bricks, 8)},
        {"concrete", colour(size, [&](float u, float v) { return mix(QColor(150, 148, 144), QColor(205, 203, 198), concrete(u, v)); })},
        {"concrete_normal", normals(size, concrete, 2)},
        {"walnut", colour(size, [&](float u, float v) { return mix(QColor(62, 38, 24), QColor(126, 84, 54), grain(u, v)); })},
        {"marble", colour(size, [&](float u, float v) { return mix(QColor(150, 150, 155), QColor(242, 240, 236), marble(u, v)); })},
        {"marble_specular", grey(size, [](float u, float v) { return 0.5f + 0.5f * marble(u, v); })},
        {"weave", grey(size, [](float u, float v) { return 0.6f + 0.4f * weave(u, v); })},
        {"weave_normal", normals(size, weave, 3)},
        {"brass_metalness", grey(size, [](float u, float v) { return 0.75f + 0.25f * noise(u, v, 8, 3); })},
        {"rug", colour(size, [&](float u, float v) {
             // Distance to the nearest edge as a fraction of the tile: the outer 0.04 is dark blue
             // and the band up to 0.07 is cream.
             const float border = std::min({u, v, 1 - u, 1 - v});
             // The sum of the two distances from the centre is constant along a diamond, so lines
             // appear where it is 0.06, 0.18, 0.30 and so on. At u 0.6, v 0.58 the sum is 0.18,
             // which falls on a line.
             const float diamond = std::abs(std::fmod(std::abs(u - 0.5f) + std::abs(v - 0.5f), 0.12f) - 0.06f);
             const QColor field = mix(QColor(150, 60, 45), QColor(180, 90, 60), noise(u, v, 32, 2));
             if (border < 0.04f)
                 return QColor(40, 45, 70);
             if (border < 0.07f)
                 return QColor(210, 190, 150);
             return diamond < 0.012f ? QColor(220, 200, 160) : field;
         })},
        {"art", colour(size, [&](float u, float v) {
             // Warm horizontal fields, as an abstract painting.
             const float band = v + 0.05f * std::sin(u * 9) + 0.04f * noise(u, v, 8, 3);
             if (band < 0.38f)
                 return mix(QColor(214, 120, 56), QColor(236, 170, 90), noise(u, v, 16, 3));
             if (band < 0.45f)
                 return QColor(40, 36, 48);
             return mix(QColor(30, 70, 110), QColor(90, 130, 160), noise(u, v, 16, 3) + band - 0.5f);
         })},
        {"lampshade_glow", colour(size, [&](float, float v) { return mix(QColor(255, 200, 120), QColor(120, 80, 40), std::abs(v - 0.5f) * 2); })},
        {"leaf", [&] {
             // Needs an alpha channel, because the leaf material uses this one image for both its
             // colour (map_Kd) and its opacity (map_d).
             QImage leaf(size, size, QImage::Format_ARGB32);
             for (int y = 0; y < size; ++y)
                 for (int x = 0; x < size; ++x) {
                     const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
                     // Half the leaf's width at this height: near 0 at the top and bottom and 0.42
                     // in the middle, where the leaf covers u from 0.08 to 0.92. Pixels outside
                     // become fully transparent.
                     const float halfWidthAt = 0.42f * std::sin(v * std::numbers::pi_v<float>);
                     const bool inside = std::abs(u - 0.5f) < halfWidthAt;
                     const QColor c = mix(QColor(40, 90, 35), QColor(90, 150, 60), noise(u, v, 8, 2) + (std::abs(u - 0.5f) < 0.01f ? 0.5f : 0));
                     leaf.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue(), inside ? 255 : 0));
                 }
             return leaf;
         }()},
    };
    for (const Texture &t : made)
        if (!t.image.save(folder + "/" + t.name + ".png", "PNG"))
            return false;
    return true;
}

} // namespace

// Returns false at the first step that fails and does not remove what was already written, so a
// failed run can leave a partial package behind.
bool writeLoftPackage(const QString &folder, const QString &showcaseRecord)
{
    // Making the textures folder also makes its parents, so the package folder exists for the
    // files written at the end.
    if (!QDir().mkpath(folder + "/textures") || !writeTextures(folder + "/textures"))
        return false;
    // The library name recorded in the mesh has to match the file name loft.mtl used below, or the
    // model loses its materials.
    ObjBuilder obj("Pelmox sample loft", "loft.mtl");
    shell(obj);
    mezzanine(obj);
    stair(obj);
    living(obj);
    kitchen(obj);
    bedroom(obj);

    QFile record(showcaseRecord);
    if (!record.open(QIODevice::ReadOnly))
        return false;
    // Only a record that cannot be opened counts as a failure. Invalid JSON or a record without a
    // tour array gives an empty array, and the tour file is then written as [].
    const QJsonArray tour = QJsonDocument::fromJson(record.readAll()).object().value("tour").toArray();
    return writeFile(folder + "/loft.obj", obj.text()) && writeFile(folder + "/loft.mtl", materialLibrary)
           && writeFile(folder + "/units.pmeta", R"({"units":"meters","originOffset":{"x":0,"y":0,"z":0}})")
           && writeFile(folder + "/tour.ptour", QJsonDocument(tour).toJson(QJsonDocument::Compact));
}
