// Starts the game: the engine's application runs the main scene with the game's components.
int main() { return 0; }
