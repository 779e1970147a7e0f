#include "support/TestEnvironment.hpp"
