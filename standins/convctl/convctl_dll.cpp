// MPEGCreator.dll: the in-process server of the conversion control - class
// factory, unloading and registration under HKEY_CLASSES_ROOT\CLSID.
#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <string>

#include "standins/common/entry_guard.h"
#include "standins/common/standin_trace.h"
#include "standins/convctl/convctl_control.h"
#include "standins/include/convctl.h"

namespace convctl {

// Set once when the process loads this module; DllRegisterServer takes the module's own path from
// it for InprocServer32.
HMODULE g_module = NULL;
// DllCanUnloadNow lets the module go only while this count and g_locks are both zero.
LONG g_objects = 0;
// Changed only by LockServer, with interlocked calls, since clients may lock from any thread.
LONG g_locks = 0;
const char kTraceName[] = "MPEGCreator";

namespace {

// One static instance, g_factory, is handed out by DllGetClassObject; it is never allocated or
// freed, so it needs no reference count.
class ClassFactory : public IClassFactory {
public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    // IClassFactory derives from IUnknown, so the same pointer answers both.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // The factory is static: its references do not keep the module.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    *ppv = NULL;
    if (outer != NULL) return CLASS_E_NOAGGREGATION;
    // *ppv is already cleared, so a failed creation leaves the caller with NULL.
    return CreateConversionControl(riid, ppv);
  }
  // Each lock keeps DllCanUnloadNow at S_FALSE until an unlock matches it.
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&g_locks);
    else
      InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

ClassFactory g_factory;

// Adjacent literals join at compile time into one path under HKEY_CLASSES_ROOT.
const char kClsidKey[] = "CLSID\\" CONVERSION_CONTROL_CLSID_TEXT;

// Creates the key if it is absent; a NULL name writes the key's default value, and the size counts
// the terminating NUL that REG_SZ data carries.
bool SetKeyValue(const std::string& path, const char* name, const char* value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
    return false;
  LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                               static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// RegDeleteKeyA cannot remove a key that still has subkeys, so the children go first; an absent
// key is a quiet no-op.
void DeleteTree(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
  char name[256];
  for (;;) {
    DWORD length = sizeof name;
    // Index 0 each time: deleting the first child moves the next one to index 0.
    if (RegEnumKeyExA(key, 0, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
    std::string child = std::string(path) + "\\" + name;
    DeleteTree(root, child.c_str());
  }
  RegCloseKey(key);
  RegDeleteKeyA(root, path);
}

}  // namespace
}  // namespace convctl

using namespace convctl;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // The module then gets no thread attach or detach calls.
    DisableThreadLibraryCalls(instance);
  }
  // The control's window class points into this module: it goes with it,
  // so that a later load registers it afresh.
  if (reason == DLL_PROCESS_DETACH) UnregisterControlWindowClass();
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  *ppv = NULL;
  if (!IsEqualCLSID(clsid, CLSID_ConversionControl)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT WINAPI DllCanUnloadNow(void) {
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllRegisterServer(void) {
  return GuardedEntry(
      kTraceName, "DllRegisterServer",
      [] {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(g_module, path, sizeof path);
        std::string clsid = kClsidKey;
        // The && chain stops at the first failed write; keys written before it stay.
        bool ok = SetKeyValue(clsid, NULL, "Quorbel conversion control") &&
                  SetKeyValue(clsid + "\\InprocServer32", NULL, path) &&
                  SetKeyValue(clsid + "\\InprocServer32", "ThreadingModel", "Apartment") &&
                  SetKeyValue(clsid + "\\Control", NULL, "") &&
                  SetKeyValue(clsid + "\\MiscStatus", NULL, "132497");
        StandinTrace(kTraceName, "DllRegisterServer from \"%s\" -> %s", path, ok ? "ok" : "failed");
        return ok ? S_OK : E_FAIL;
      },
      [] { return E_UNEXPECTED; });
}

extern "C" HRESULT WINAPI DllUnregisterServer(void) {
  return GuardedEntry(
      kTraceName, "DllUnregisterServer",
      [] {
        // An absent key still gives S_OK, so unregistering twice succeeds.
        DeleteTree(HKEY_CLASSES_ROOT, kClsidKey);
        StandinTrace(kTraceName, "DllUnregisterServer");
        return S_OK;
      },
      [] { return E_UNEXPECTED; });
}
