#include "game/autoplay/bot_skill.h"

#include <array>

namespace {

// careful plays as well as the bot can; average and sloppy stand for the players a casual
// game mostly has; straight shows what a level does to a ball nobody steers.
const std::array<BotSkill, 4> kSkills = {{
    {"careful", true, 0.0f, 0.0f, 1.0f, 0.0f},
    {"average", true, 0.25f, 0.6f, 1.2f, 0.15f},
    {"sloppy", true, 0.55f, 1.6f, 0.8f, 0.4f},
    {"straight", false, 0.0f, 0.0f, 1.0f, 0.0f},
}};

}  // namespace

std::optional<BotSkill> BotSkill::Named(std::string_view name) {
    for (const BotSkill& skill : kSkills) {
        if (skill.name == name) return skill;
    }
    return std::nullopt;
}
