#include <gtest/gtest.h>

#include "drawings/StrokeFont.h"
