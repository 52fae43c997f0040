// The ads' component types, registered once, before the first engine is made.
#pragma once

namespace carpark {

void registerAdsFolder();

}  // namespace carpark
