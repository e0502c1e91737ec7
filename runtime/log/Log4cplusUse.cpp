#include "runtime/log/Log4cplusUse.h"

#include <dlfcn.h>
#include <link.h>

#include <log4cplus/config.hxx>

#include <string_view>
#include <utility>

namespace {

/// The base address of the object that holds `code`, as the loader's list gives it; 0 when unknown.
ElfW(Addr) BaseOf(const void* code) {
  Dl_info info{};
  return dladdr(code, &info) != 0 ? reinterpret_cast<ElfW(Addr)>(info.dli_fbase) : 0;
}

const ElfW(Dyn) * DynamicSection(const dl_phdr_info& object) {
  for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
    if (object.dlpi_phdr[i].p_type == PT_DYNAMIC) {
      // The loader gives addresses as numbers.
      return reinterpret_cast<const ElfW(Dyn)*>(  // NOLINT(performance-no-int-to-ptr)
          object.dlpi_addr + object.dlpi_phdr[i].p_vaddr);
    }
  }
  return nullptr;
}

/// Calls `visit` with each name that the object's dynamic section gives under `tag`.
template <class Visit>
void ForEachName(const dl_phdr_info& object, ElfW(Sxword) tag, Visit&& visit) {
  const ElfW(Dyn)* dynamic = DynamicSection(object);
  if (!dynamic) return;
  ElfW(Addr) strings = 0;
  for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB) strings = entry->d_un.d_ptr;
  }
  if (strings == 0) return;
  // The loader relocates the entry in place, except in a read-only section such as the vDSO's.
  if (strings < object.dlpi_addr) strings += object.dlpi_addr;
  for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == tag)
      visit(std::string_view(reinterpret_cast<const char*>(  // NOLINT(performance-no-int-to-ptr)
          strings + entry->d_un.d_val)));
  }
}

struct Survey {
  ElfW(Addr) ours = 0;
  ElfW(Addr) log4cplus = 0;
  std::string_view log4cplusName;
  bool seenAny = false;
  /// Linked into a program rather than loaded, we are part of the host, and so is its log4cplus.
  bool oursIsTheProgram = false;
  bool seenOurs = false;
  bool log4cplusBeforeUs = false;
  bool neededByOthers = false;
};

int FindLog4cplusName(dl_phdr_info* object, size_t, void* context) {
  auto& survey = *static_cast<Survey*>(context);
  if (object->dlpi_addr != survey.log4cplus) return 0;
  ForEachName(*object, DT_SONAME, [&](std::string_view name) { survey.log4cplusName = name; });
  return 1;
}

/// The objects come in the order in which they were loaded.
int SurveyObject(dl_phdr_info* object, size_t, void* context) {
  auto& survey = *static_cast<Survey*>(context);
  const ElfW(Addr) base = object->dlpi_addr;
  const bool first = !std::exchange(survey.seenAny, true);
  if (base == survey.ours) {
    survey.oursIsTheProgram = first;
    survey.seenOurs = true;
  } else if (base == survey.log4cplus) {
    survey.log4cplusBeforeUs = !survey.seenOurs;
  } else {
    ForEachName(*object, DT_NEEDED, [&](std::string_view name) {
      survey.neededByOthers = survey.neededByOthers || name == survey.log4cplusName;
    });
  }
  return 0;
}

}  // namespace

bool OnlyWeUseLog4cplus() {
  Survey survey{.ours = BaseOf(reinterpret_cast<const void*>(&OnlyWeUseLog4cplus)),
                .log4cplus = BaseOf(reinterpret_cast<const void*>(&log4cplus::setThreadPoolSize))};
  // The same object when the program that holds us calls log4cplus through a stub of its own.
  if (survey.ours == 0 || survey.log4cplus == 0 || survey.ours == survey.log4cplus) return false;
  dl_iterate_phdr(FindLog4cplusName, &survey);
  if (survey.log4cplusName.empty()) return false;
  dl_iterate_phdr(SurveyObject, &survey);
  return survey.seenOurs && !survey.oursIsTheProgram && !survey.log4cplusBeforeUs && !survey.neededByOthers;
}
