#pragma once
// The size of the window the game draws into, in window pixels; the app sets it on
// start-up and on every resize, and cameras and the UI read it.
namespace engine {

class Screen {
public:
    static int Width() { return s_width; }       // window width in pixels
    static int Height() { return s_height; }     // window height in pixels
    static float Aspect();                       // width / height; 1 when the height is 0
    static void SetSize(int width, int height);  // negative sizes are stored as 0

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
};

}  // namespace engine
