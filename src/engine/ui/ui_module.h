#pragma once
// Registration of the UI layer's component types under the names data files use.
namespace engine {

// Registers Canvas, UiRect, Image, Label, Button and UiGroup with the ComponentRegistry,
// and the loader that label fields use for fonts.
void RegisterUiModule();

}  // namespace engine
