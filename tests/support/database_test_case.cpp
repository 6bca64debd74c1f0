/*
 * Gives each test function a fresh TestEnv with its database opened, and drops it afterwards.
 */
#include "database_test_case.h"

void DatabaseTestCase::init()
{
    env = std::make_unique<TestEnv>();
    env->openDatabase();
}

void DatabaseTestCase::cleanup()
{
    env.reset();
}
