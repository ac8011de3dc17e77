#pragma once
// Starts the game once the scene exists and keeps the stored data safe: it flushes the
// preference store when the application quits and whenever it is paused or resumed (the
// screens save on their own at the moments that matter: a payout, the next level, a
// purchase, a switch).
// Start-up order: frame rate 60, tween capacity 400 / 100, stored data, first level, watcher.
#include "game/flow/singleton.h"

class GameManager : public Singleton<GameManager> {
protected:
    void OnStarted() override { InitializeGame(); }
    void OnAppPaused(bool paused) override;
    void OnAppQuitting() override;

private:
    void InitializeGame();
};
