#pragma once
// A pose animation: keyframed local rotations and positions of named parts of a
// figure, looping or played once. Loaded from assets/Animations/*.json:
//
//   { "version": 1, "loop": true, "duration": 1.0,
//     "tracks": [ { "bone": "LegL", "keys": [ { "time": 0, "rotation": [30, 0, 0] },
//                                            { "time": 0.5, "rotation": [-30, 0, 0] } ] } ] }
//
// "bone" is the name of a descendant of the animated object (or a path "Hips/LegL");
// rotations are Euler degrees in the files' order (Z, then X, then Y), positions are
// local. A track keys rotations, positions or both, the same in every key; between keys
// positions are interpolated linearly and rotations spherically.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PoseClip {
public:
    struct Key {
        float timeSeconds = 0.0f;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Track {
        std::string bone;
        bool hasPosition = false;
        bool hasRotation = false;
        std::vector<Key> keys;  // sorted by time, at least one
    };
    struct BonePose {
        std::optional<glm::vec3> position;
        std::optional<glm::quat> rotation;
    };

    // Reads a clip document; throws DataError naming `file` and the field on bad data.
    static PoseClip FromJson(const nlohmann::json& doc, const std::string& file);

    float DurationSeconds() const { return m_duration; }
    bool Loops() const { return m_loop; }
    const std::vector<Track>& Tracks() const { return m_tracks; }
    // Clip-local time for a play time: wrapped when looping, held at the end otherwise.
    float LocalTime(float playSeconds) const;
    // Pose of track `index` at clip-local time `t`.
    BonePose Sample(std::size_t index, float t) const;

private:
    float m_duration = 0.0f;
    bool m_loop = true;
    std::vector<Track> m_tracks;
};

}  // namespace engine
