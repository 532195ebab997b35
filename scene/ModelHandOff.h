#pragma once

#include <functional>

class QString;

// What the scene's model module takes from the package cache: the folder of an unpacked model
// package. Called on the main thread; the module moves its heavy work to the pool.
class ModelHandOff {
public:
    // The node under the scene's root that holds the loaded model.
    static constexpr const char *modelNodeName = "super";

    // Runs once on the main thread when the folder yields no model, after the user was told why; never
    // for a load that a removal of the model overtook. May be empty.
    using Failed = std::function<void()>;

    virtual ~ModelHandOff() = default;

    // A folder that was already unpacked before (a cache hit).
    virtual void loadModelDirectory(const QString &folder, Failed failed) = 0;
    // A freshly unpacked folder: its files are repaired in place before the model loads.
    virtual void convertModel(const QString &folder, Failed failed) = 0;
};
