#include "TestWorld.h"
