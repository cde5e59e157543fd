// The annotation blocks after their header lines: the point lines, the leader's "Count=" and
// text lines, then the key lines. Each input goes to the linear dimension, the angular dimension,
// the leader and the old dimension loader; each is read, updated and written back.
#include "FuzzSupport.h"
#include "entities/curves/GeoAnnotations.h"

using namespace hulvane;

namespace {

template <class TEntity>
void FuzzAnnotation(const uint8_t* Data, size_t Size) {
  TEntity Entity;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Entity.Load(In);
    Entity.Update(true);
    std::ostringstream Out;
    Entity.Save(Out);
  });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzAnnotation<TGeoLinearDimension>(Data, Size);
  FuzzAnnotation<TGeoAngularDimension>(Data, Size);
  FuzzAnnotation<TGeoLeader>(Data, Size);
  TGeoOldDimensionLoader Loader;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { Loader.Load(In); });
  return 0;
}
