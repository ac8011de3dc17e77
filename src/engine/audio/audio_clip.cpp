/*
 * Finds a clip's largest magnitude; an empty clip gives 0.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

namespace engine {

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (const float s : m_samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace engine
