#pragma once
// Registration of the UI layer's component types under the names data files use.
namespace engine {

// Registers Canvas, UiRect, Image, Label, Button and UiGroup with the ComponentRegistry,
// and the loaders that image and label fields use for textures and fonts.
void RegisterUiModule();

}  // namespace engine
