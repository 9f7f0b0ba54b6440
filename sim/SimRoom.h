#pragma once

#include <QList>
#include <QStringList>

#include <array>
#include <optional>

class QRandomGenerator;

// Where the robot stands: millimetres from the room's lower left corner, heading in radians
// (0 = facing +x, counter-clockwise positive, as the laser scanner counts its angles).
struct SimPose
{
    double x = 0;
    double y = 0;
    double heading = 0;
};

// A furnished room for the laser scanner to see: walls, a dark sofa, a cabinet, a toy chest, a
// table on four legs and a round waste bin. Distances come from casting one ray per degree from the robot.
class SimRoom
{
public:
    SimRoom();

    static constexpr double width = 4200;
    static constexpr double depth = 3200;
    static constexpr double robotRadius = 165;
    static constexpr double maxRange = 5000;

    // The charging base stands against the left wall; the robot sits on it facing into the room.
    static SimPose dockPose();
    static QString describe();

    struct Hit
    {
        double distance = -1;    // millimetres, -1 when the ray hits nothing
        double cosIncidence = 1; // how squarely the ray meets the surface
        bool thin = false;       // table legs: narrow targets give weak, doubtful echoes
        double reflect = 1;      // dark upholstery sends little light back
    };
    Hit cast(double x, double y, double angle) const;

    // True when a robot of robotRadius centred at (x, y) touches neither wall nor furniture.
    bool isFree(double x, double y) const;

    // The rows of one GetLDSScan reply after its title: 360 rows "angle,dist,intensity,error" and
    // the ROTATION_SPEED row. A scanner that does not rotate measures nothing.
    QStringList scan(const SimPose& pose, bool rotating, QRandomGenerator& rng) const;

private:
    struct Box
    {
        double x0, y0, x1, y1;
        bool thin;
        double reflect;
    };
    struct Disc
    {
        double cx, cy, r;
    };
    QList<Box> m_boxes;
    QList<Disc> m_discs;

    // The room never changes and a robot that stands still sees the same walls: one scan's rays,
    // kept for the pose they were cast from.
    struct Rays
    {
        double x, y, heading;
        std::array<Hit, 360> hits;
    };
    const std::array<Hit, 360>& raysFrom(const SimPose& pose) const;
    mutable std::optional<Rays> m_rays;
};
