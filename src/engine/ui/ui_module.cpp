#include "engine/ui/ui_module.h"

#include "engine/data/component_registry.h"
#include "engine/data/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void RegisterUiModule() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<UiRect>("UiRect");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Label>("Label");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<UiGroup>("UiGroup");
    // Image fields name textures; the UI works in a world without the 3D renderer too.
    Texture::RegisterLoader();
    // Label fields name fonts as "DejaVuSans"; Font::Find checks the name and finds the file.
    Resources::SetLoader<Font>([](const std::string& name) { return Font::Find(name); });
}

}  // namespace engine
