#include "engine/anim/pose_clip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/transform.h"
#include "engine/data/data_error.h"
#include "engine/data/json_number.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& expected,
                       const nlohmann::json& got) {
    throw DataError(file + ": " + field + ": " + expected + ", got " + got.dump());
}

glm::vec3 ReadVec3(const nlohmann::json& j, const std::string& file, const std::string& field) {
    if (!j.is_array() || j.size() != 3) Fail(file, field, "expected [x, y, z]", j);
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> value = RealNumber<float>(j[i]);
        if (!value) Fail(file, field, "expected [x, y, z] of numbers a float can hold", j);
        out[i] = *value;
    }
    return out;
}

// Seconds that a float can hold, at least `min`; nothing for anything else.
std::optional<float> Seconds(const nlohmann::json& j, float min) {
    const std::optional<float> value = RealNumber<float>(j);
    if (!value || *value < min) return std::nullopt;
    return value;
}

PoseClip::Track ReadTrack(const nlohmann::json& t, const std::string& file, const std::string& where) {
    if (!t.is_object()) Fail(file, where, "expected an object with \"bone\" and \"keys\"", t);
    PoseClip::Track track;
    if (!t.contains("bone") || !t["bone"].is_string() || t["bone"].get<std::string>().empty())
        Fail(file, where + ".bone", "expected the name of a part", t.value("bone", nlohmann::json()));
    track.bone = t["bone"].get<std::string>();
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        Fail(file, where + ".keys", "expected a list of at least one key", t.value("keys", nlohmann::json()));
    const auto& keys = t["keys"];
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        const std::string at = where + ".keys[" + std::to_string(k) + "]";
        if (!key.is_object()) Fail(file, at, "expected an object with \"time\"", key);
        const std::optional<float> time = key.contains("time") ? Seconds(key["time"], 0.0f) : std::nullopt;
        if (!time)
            Fail(file, at + ".time", "expected a time in seconds, 0 or more",
                 key.value("time", nlohmann::json()));
        PoseClip::Key out;
        out.timeSeconds = *time;
        const bool hasPosition = key.contains("position");
        const bool hasRotation = key.contains("rotation");
        if (k == 0) {
            track.hasPosition = hasPosition;
            track.hasRotation = hasRotation;
            if (!hasPosition && !hasRotation) Fail(file, at, "expected \"rotation\" or \"position\"", key);
        } else if (hasPosition != track.hasPosition || hasRotation != track.hasRotation) {
            Fail(file, at, "expected the same fields as the track's first key", key);
        }
        if (hasPosition) out.position = ReadVec3(key["position"], file, at + ".position");
        if (hasRotation)
            out.rotation = QuatFromEulerDegrees(ReadVec3(key["rotation"], file, at + ".rotation"));
        if (!track.keys.empty() && out.timeSeconds < track.keys.back().timeSeconds)
            Fail(file, at + ".time", "expected keys in time order", key["time"]);
        track.keys.push_back(out);
    }
    return track;
}

}  // namespace

PoseClip PoseClip::FromJson(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_object()) Fail(file, "(top)", "expected an object with \"tracks\"", doc);
    PoseClip clip;
    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) Fail(file, "loop", "expected true or false", doc["loop"]);
        clip.m_loop = doc["loop"].get<bool>();
    }
    if (!doc.contains("tracks") || !doc["tracks"].is_array())
        Fail(file, "tracks", "expected a list of tracks", doc.value("tracks", nlohmann::json()));
    const auto& tracks = doc["tracks"];
    float lastKey = 0.0f;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        clip.m_tracks.push_back(ReadTrack(tracks[i], file, "tracks[" + std::to_string(i) + "]"));
        lastKey = std::max(lastKey, clip.m_tracks.back().keys.back().timeSeconds);
    }
    clip.m_duration = lastKey;
    if (doc.contains("duration")) {
        const std::optional<float> duration = Seconds(doc["duration"], lastKey);
        if (!duration)
            Fail(file, "duration", "expected seconds, at least the last key's time", doc["duration"]);
        clip.m_duration = *duration;
    }
    return clip;
}

float PoseClip::LocalTime(float playSeconds) const {
    if (m_duration <= 0.0f) return 0.0f;
    if (!m_loop) return std::clamp(playSeconds, 0.0f, m_duration);
    const float t = std::fmod(playSeconds, m_duration);
    return t < 0.0f ? t + m_duration : t;
}

PoseClip::BonePose PoseClip::Sample(std::size_t index, float t) const {
    const Track& track = m_tracks.at(index);
    const auto& keys = track.keys;
    // The first key after t; a looping clip blends from the last key back to the first.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Key& k) { return time < k.timeSeconds; });
    const Key* a;
    const Key* b;
    float w = 0.0f;
    if (next == keys.begin()) {
        a = b = &keys.front();
    } else if (next == keys.end()) {
        a = &keys.back();
        b = m_loop ? &keys.front() : a;
        const float span = m_duration - a->timeSeconds + keys.front().timeSeconds;
        if (b != a && span > 0.0f) w = (t - a->timeSeconds) / span;
    } else {
        b = &*next;
        a = &*(next - 1);
        const float span = b->timeSeconds - a->timeSeconds;
        w = span > 0.0f ? (t - a->timeSeconds) / span : 1.0f;
    }
    w = std::clamp(w, 0.0f, 1.0f);
    BonePose pose;
    if (track.hasPosition) pose.position = glm::mix(a->position, b->position, w);
    if (track.hasRotation) pose.rotation = glm::slerp(a->rotation, b->rotation, w);
    return pose;
}

}  // namespace engine
