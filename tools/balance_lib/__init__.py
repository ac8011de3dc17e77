"""The balancing report: autoplay runs of the built game over skills, seeds and levels,
read back from their event logs and drawn as plots in one HTML page."""
