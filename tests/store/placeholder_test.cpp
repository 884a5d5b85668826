/*
 * A Sleep(5) made through the services must show in the fake's own clock.
 */
#include <gtest/gtest.h>

#include "fakes/fake_services.h"

TEST(Skeleton, FakeServicesBuild) {
    fakes::FakeServices fake;
    platform::Services services = fake.services();
    services.clock.Sleep(5);
    EXPECT_EQ(fake.clock.now, 5u);
}
