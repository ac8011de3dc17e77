#pragma once
// Registers the reward loop's component types (economy, currency counter, win and lose
// panels, confetti) under the names scene files use, and the panels' button methods.
void RegisterRewardsComponents();  // idempotent; call before loading a scene
