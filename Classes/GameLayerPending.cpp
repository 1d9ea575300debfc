// Placeholders for the GameLayer and GameManager operations whose subsystems are still being
// written, so that the game links and runs. Each does nothing (or the least that keeps the
// callers going). When you implement one, delete its line here.
// clang-format off
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "MyContactListener.h"
