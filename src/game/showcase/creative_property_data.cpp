/*
 * Turns a look's JSON into a checked CreativePropertyData. The loader set by RegisterLoader
 * completes the file name and hands the parsed file to FromJson, which reads the described fields
 * and then runs Validate over the finished object. A `_light` object goes through its own
 * FieldTraits reader, which has stricter rules. One ReadContext travels through all the steps, and
 * each step sets its field name before failing so that the error points to the right place.
 */
#include "game/showcase/creative_property_data.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/data/resources.h"

// The light is not among the parameters and starts empty; SetLight adds one.
CreativePropertyData::CreativePropertyData(::CreativeSkyboxType skyboxType,
                                           std::shared_ptr<engine::Material> skybox,
                                           ::CreativeFogType fogType, engine::Color fogColor,
                                           ::CreativeSeaType seaType,
                                           std::shared_ptr<engine::Material> seaMaterial,
                                           ::CreativeBuildingType buildingType)
    : _creativeSkyboxType(skyboxType),
      _skybox(std::move(skybox)),
      _creativeFogType(fogType),
      _fogColor(fogColor),
      _creativeSeaType(seaType),
      _seaMaterial(std::move(seaMaterial)),
      _creativeBuildingType(buildingType) {}

// This list serves both the reading and the check for missing fields in FieldTraits::Read, so a
// field added here becomes required in every `_light` object.
void LookLight::Describe(engine::Describer<LookLight>& d) {
    d.Field("_sunColor", &LookLight::_sunColor)
        .Field("_sunIntensity", &LookLight::_sunIntensity)
        .Field("_sunAngles", &LookLight::_sunAngles)
        .Field("_ambientSky", &LookLight::_ambientSky)
        .Field("_ambientGround", &LookLight::_ambientGround)
        .Field("_fogStart", &LookLight::_fogStart)
        .Field("_fogEnd", &LookLight::_fogEnd);
}

void engine::FieldTraits<std::optional<LookLight>>::Read(const nlohmann::json& j,
                                                         std::optional<LookLight>& out, ReadContext& ctx) {
    // An explicit null means the same as no light at all and clears whatever `out` held.
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_object()) ctx.Fail("expected an object with the sun, ambient and fog of the look", j);
    // Kept because ctx.field is overwritten to name single members: a missing _fogEnd is reported
    // as this name plus "._fogEnd".
    const std::string field = ctx.field;
    for (const FieldInfo& info : DescriptionOf<LookLight>().fields) {
        if (j.contains(info.name)) continue;
        ctx.field = field + "." + info.name;
        ctx.Fail("missing: a look's light gives all of its fields");
    }
    // Read into a local first, so `out` receives a light only after every check has passed.
    LookLight light;
    ReadDescribed(DescriptionOf<LookLight>(), &light, j, ctx);
    // The nested read works on the same context, so the outer name is put back before the range
    // checks.
    ctx.field = field;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with negative numbers. Zero is accepted.
    if (!(light._sunIntensity >= 0.0f)) {
        ctx.field = field + "._sunIntensity";
        ctx.Fail("expected a number of at least 0", light._sunIntensity);
    }
    // Equal distances are refused too: start 30 with end 150 passes, 30 with 30 does not.
    if (!(light._fogEnd > light._fogStart)) {
        ctx.field = field + "._fogEnd";
        ctx.Fail("expected a distance beyond _fogStart (" + nlohmann::json(light._fogStart).dump() + ")",
                 light._fogEnd);
    }
    out = light;
}

void CreativePropertyData::Describe(engine::Describer<CreativePropertyData>& d) {
    d.Field("_creativeSkyboxType", &CreativePropertyData::_creativeSkyboxType)
        .Field("_skybox", &CreativePropertyData::_skybox)
        .Field("_creativeFogType", &CreativePropertyData::_creativeFogType)
        .Field("_fogColor", &CreativePropertyData::_fogColor)
        .Field("_creativeSeaType", &CreativePropertyData::_creativeSeaType)
        .Field("_seaMaterial", &CreativePropertyData::_seaMaterial)
        .Field("_creativeBuildingType", &CreativePropertyData::_creativeBuildingType)
        .Field("_light", &CreativePropertyData::_light);
}

namespace {

// An enum class over int can hold any int, so a number read from a file need not match an
// enumerator. `count` is one past the last value: with 2, the numbers 0 and 1 pass while -1 and 2
// fail. A new enumerator needs a higher count in Validate.
template <class E>
bool InRange(E value, int count) {
    const int number = static_cast<int>(value);
    return number >= 0 && number < count;
}

}  // namespace

// A file is checked when it loads, so a designer sees the bad field at start instead of
// a look that stops half applied when it is first shown.
void CreativePropertyData::Validate(engine::ReadContext& ctx) const {
    auto check = [&ctx](bool ok, const char* field, int value, const char* expected) {
        if (ok) return;
        ctx.field = std::string("CreativePropertyData.") + field;
        ctx.Fail(expected, value);
    };
    check(InRange(_creativeSkyboxType, 2), "_creativeSkyboxType", static_cast<int>(_creativeSkyboxType),
          "expected 0 (None) or 1 (Skybox)");
    check(InRange(_creativeFogType, 2), "_creativeFogType", static_cast<int>(_creativeFogType),
          "expected 0 (None) or 1 (Fog)");
    check(InRange(_creativeSeaType, 2), "_creativeSeaType", static_cast<int>(_creativeSeaType),
          "expected 0 (None) or 1 (Sea)");
    check(InRange(_creativeBuildingType, 3), "_creativeBuildingType", static_cast<int>(_creativeBuildingType),
          "expected 0 (None), 1 (Building1) or 2 (Building2)");
    // A material is demanded only when the look switches its part on; with None a null material is
    // fine.
    if (_creativeSkyboxType == ::CreativeSkyboxType::Skybox && !_skybox) {
        ctx.field = "CreativePropertyData._skybox";
        ctx.Fail("a look with a sky (_creativeSkyboxType 1) needs a sky material");
    }
    if (_creativeSeaType == ::CreativeSeaType::Sea && !_seaMaterial) {
        ctx.field = "CreativePropertyData._seaMaterial";
        ctx.Fail("a look with the sea (_creativeSeaType 1) needs a sea material");
    }
}

std::shared_ptr<CreativePropertyData> CreativePropertyData::FromJson(const nlohmann::json& json,
                                                                     const std::string& fileName) {
    engine::ReadContext ctx;
    ctx.file = fileName;
    ctx.objectPath = "/";
    ctx.field = "CreativePropertyData";
    if (!json.is_object()) ctx.Fail("expected an object with the fields of a look", json);
    // Works on a copy because "version" has to be taken out before the described read: it is not a
    // described field, and unknown fields are errors. A file without a version is accepted as it
    // is.
    nlohmann::json fields = json;
    if (fields.contains("version")) {
        if (fields["version"] != 1) {
            ctx.field = "CreativePropertyData.version";
            ctx.Fail("expected version 1", fields["version"]);
        }
        fields.erase("version");
    }
    auto data = std::make_shared<CreativePropertyData>();
    try {
        engine::ReadDescribed(engine::DescriptionOf<CreativePropertyData>(), data.get(), fields, ctx);
    } catch (const engine::DataError&) {
        // This error already names its place, so it passes unchanged and is not wrapped by the
        // handler below.
        throw;
    } catch (const std::exception& e) {
        // A material that fails deeper down (its own file, its shader) is still this field's problem.
        ctx.Fail(std::string("cannot be read: ") + e.what());
    }
    // Runs after the whole read, since the material rules compare two fields and must not depend
    // on their order in the file.
    data->Validate(ctx);
    return data;
}

// Depends on RegisterLoader having run, as that sets the function which builds a look from a path.
std::shared_ptr<CreativePropertyData> CreativePropertyData::Load(const std::string& relativePath) {
    return engine::Resources::Load<CreativePropertyData>(relativePath);
}

void CreativePropertyData::RegisterLoader() {
    engine::Resources::SetLoader<CreativePropertyData>([](const std::string& relativePath) {
        std::string file = relativePath;
        // The length is tested first because size() - 5 would wrap around for a shorter name.
        // "Looks/Name" becomes "Looks/Name.json", and a name that already ends so is kept; errors
        // then show the full file name.
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
        return FromJson(engine::Resources::LoadJson(file), file);
    });
}
