/*
 * Reads pose clips from JSON and samples them at a given time. FromJson checks each track through
 * ReadTrack and ReadKey, so the sampling code can rely on tracks with at least one key, times in
 * ascending order and the same channels in each key. To play a clip, a caller first maps its
 * running time with LocalTime and then passes the result to Sample for each track. Both depend on
 * m_duration, which is never shorter than the last key's time.
 */
#include "engine/anim/pose_clip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/transform.h"
#include "engine/data/json_number.h"
#include "engine/data/object_reader.h"

namespace engine {

namespace {

// Seconds that a float can hold, at least `min`; nothing for anything else.
std::optional<float> Seconds(const nlohmann::json& j, float min) {
    const std::optional<float> value = RealNumber<float>(j);
    // The empty case is tested first, since reading the value of an empty optional is undefined.
    if (!value || *value < min) return std::nullopt;
    return value;
}

PoseClip::Key ReadKey(const ObjectReader& key) {
    // Negative times are refused because playback in LocalTime starts at 0.
    const std::optional<float> time = Seconds(key.Get("time"), 0.0f);
    if (!time) key.Fail("time", "expected a time in seconds, 0 or more", key.Get("time"));
    PoseClip::Key out;
    out.timeSeconds = *time;
    glm::vec3 position(0.0f);
    if (key.Read("position", position)) out.position = position;
    glm::vec3 degrees(0.0f);
    // Files give angles in degrees per axis; they are turned into a quaternion once here, so that
    // Sample can use slerp directly.
    if (key.Read("rotation", degrees)) out.rotation = QuatFromEulerDegrees(degrees);
    return out;
}

PoseClip::Track ReadTrack(const nlohmann::json& t, ReadContext& ctx, const std::string& where) {
    // Every message about a track names its part too: "/ArmL: tracks[0].keys[1].time".
    const auto bone = t.is_object() ? t.find("bone") : t.end();
    // Set before the reader below is built, so a failure while building it can name the part as
    // well. A missing or malformed name leaves the path alone and is reported further down.
    if (bone != t.end() && bone->is_string() && !bone->get<std::string>().empty())
        ctx.objectPath = "/" + bone->get<std::string>();
    const ObjectReader track(t, ctx, where, {"bone", "keys"},
                             "expected an object with \"bone\" and \"keys\"");
    PoseClip::Track out;
    const nlohmann::json& name = track.Get("bone");
    if (!name.is_string() || name.get<std::string>().empty())
        track.Fail("bone", "expected the name of a part", name);
    out.bone = name.get<std::string>();
    const nlohmann::json& keys = track.Get("keys");
    if (!keys.is_array() || keys.empty()) track.Fail("keys", "expected a list of at least one key", keys);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const ObjectReader key(keys[k], ctx, track.EntryOf("keys", k), {"time", "position", "rotation"},
                               "expected an object with \"time\"");
        const bool hasPosition = key.Has("position");
        const bool hasRotation = key.Has("rotation");
        // The first key decides which channels the track has. Sample blends two neighbouring keys
        // under these track-wide flags, so a later key that lacked a channel would put a default
        // value into the motion.
        if (k == 0) {
            out.hasPosition = hasPosition;
            out.hasRotation = hasRotation;
            if (!hasPosition && !hasRotation) key.Fail("", "expected \"rotation\" or \"position\"", keys[k]);
        } else if (hasPosition != out.hasPosition || hasRotation != out.hasRotation) {
            key.Fail("", "expected the same fields as the track's first key", keys[k]);
        }
        const PoseClip::Key read = ReadKey(key);
        // Order is needed for the binary search in Sample. Equal times are allowed and make a
        // jump: with keys at 0, 1, 1 and 2, sampling at 1 starts from the second of the pair.
        if (!out.keys.empty() && read.timeSeconds < out.keys.back().timeSeconds)
            key.Fail("time", "expected keys in time order", key.Get("time"));
        out.keys.push_back(read);
    }
    // Cleared so that later messages about the clip as a whole do not name this part. A failure
    // leaves by exception and needs no clearing.
    ctx.objectPath.clear();
    return out;
}

}  // namespace

PoseClip PoseClip::FromJson(const nlohmann::json& doc, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    const ObjectReader top(doc, ctx, "", {"version", "loop", "duration", "tracks"},
                           "expected an object with \"tracks\"");
    top.Version();
    PoseClip clip;
    top.Read("loop", clip.m_loop);
    const nlohmann::json& tracks = top.Get("tracks");
    if (!tracks.is_array()) top.Fail("tracks", "expected a list of tracks", tracks);
    float lastKey = 0.0f;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        clip.m_tracks.push_back(ReadTrack(tracks[i], ctx, top.EntryOf("tracks", i)));
        // The last key is also the latest one, and calling back() on the keys is valid because
        // ReadTrack refuses an empty list.
        lastKey = std::max(lastKey, clip.m_tracks.back().keys.back().timeSeconds);
    }
    clip.m_duration = lastKey;
    if (top.Has("duration")) {
        // The last key's time is the minimum, so no key can lie beyond the end of the clip. A
        // longer duration adds a hold at the end, or in a looping clip time to blend back to the
        // start.
        const std::optional<float> duration = Seconds(top.Get("duration"), lastKey);
        if (!duration)
            top.Fail("duration", "expected seconds, at least the last key's time", top.Get("duration"));
        clip.m_duration = *duration;
    }
    return clip;
}

float PoseClip::LocalTime(float playSeconds) const {
    // A clip with a single key at 0 and no duration ends up here; dividing by its length in fmod
    // would give NaN.
    if (m_duration <= 0.0f) return 0.0f;
    if (!m_loop) return std::clamp(playSeconds, 0.0f, m_duration);
    const float t = std::fmod(playSeconds, m_duration);
    // fmod keeps the sign of its first argument, so backward play needs the shift. With a duration
    // of 2, a time of 5 gives 1 and a time of -0.5 gives 1.5.
    return t < 0.0f ? t + m_duration : t;
}

// Expects t to come from LocalTime. The index is that of the track in Tracks(), and at() throws
// std::out_of_range for a wrong one.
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
        // A clip that does not loop uses the last key on both sides and so holds its final pose.
        b = m_loop ? &keys.front() : a;
        const float span = m_duration - a->timeSeconds + keys.front().timeSeconds;
        // With keys at 0 and 1.5 and a duration of 2, a time of 1.75 is halfway back to the first
        // key: 0.25 / 0.5 = 0.5.
        if (b != a && span > 0.0f) w = (t - a->timeSeconds) / span;
    } else {
        b = &*next;
        // Stepping back is valid because the case where next is the first key was dealt with
        // above. For keys at 1 and 3, a time of 1.5 gives a weight of 0.25.
        a = &*(next - 1);
        const float span = b->timeSeconds - a->timeSeconds;
        w = span > 0.0f ? (t - a->timeSeconds) / span : 1.0f;
    }
    w = std::clamp(w, 0.0f, 1.0f);
    BonePose pose;
    // Channels the track lacks stay empty in the result, which tells ApplyPose to leave them alone
    // or to blend from the rest pose.
    if (track.hasPosition) pose.position = glm::mix(a->position, b->position, w);
    if (track.hasRotation) pose.rotation = glm::slerp(a->rotation, b->rotation, w);
    return pose;
}

}  // namespace engine
