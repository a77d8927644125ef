// PNG pixels through the Windows Imaging Component (windowscodecs), the Windows build's codec behind
// platform/png_codec.h.
#include "platform/png_codec.h"

#include <wincodec.h>
#include <windows.h>

#include <cstring>
#include <utility>

namespace tavik {

namespace {

// COM for this thread while a codec works; the tools are single-threaded, and a thread that already has COM in
// another mode still lets WIC run.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

// One reference released at the end of its scope.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (p_ != nullptr) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

bool MakeFactory(Held<IWICImagingFactory>& factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out())));
}

}  // namespace

bool DecodePngPixels(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, std::vector<uint8_t>& rgba) {
  rgba.clear();
  if (size > 0xFFFFFFFFu) return false;
  ComScope com;
  Held<IWICImagingFactory> factory;
  Held<IWICStream> stream;
  Held<IWICBitmapDecoder> decoder;
  Held<IWICBitmapFrameDecode> frame;
  Held<IWICBitmapSource> converted;
  // The PNG decoder by name, never one picked by sniffing the bytes: a file is read as a PNG or not at all.
  if (!MakeFactory(factory) || FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size))) ||
      FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out())) ||
      FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, frame.Out()))) {
    return false;
  }
  UINT frameWidth = 0, frameHeight = 0;
  if (FAILED(frame->GetSize(&frameWidth, &frameHeight)) || frameWidth != width || frameHeight != height) return false;
  // 32-bit BGRA is the one form every WIC converts any PNG to.
  if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), converted.Out()))) return false;
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data()))) return false;
  for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  rgba.swap(bgra);
  return true;
}

bool EncodePngPixels(uint32_t width, uint32_t height, const uint8_t* rgb, std::vector<uint8_t>& encoded,
                     std::string& reason) {
  encoded.clear();
  reason = "cannot be encoded by the system's PNG codec";
  ComScope com;
  Held<IWICImagingFactory> factory;
  Held<IStream> stream;
  Held<IWICBitmapEncoder> encoder;
  Held<IWICBitmapFrameEncode> frame;
  Held<IPropertyBag2> options;
  if (!MakeFactory(factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.Out(), options.Out())) || FAILED(frame->Initialize(options.Get())) ||
      FAILED(frame->SetSize(width, height))) {
    return false;
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return false;
  // Row by row in the encoder's blue-first order.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* source = rgb + static_cast<size_t>(y) * width * 3;
    for (uint32_t x = 0; x < width; ++x) {
      row[x * 3] = source[x * 3 + 2];
      row[x * 3 + 1] = source[x * 3 + 1];
      row[x * 3 + 2] = source[x * 3];
    }
    if (FAILED(frame->WritePixels(1, width * 3, static_cast<UINT>(row.size()), row.data()))) return false;
  }
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return false;
  STATSTG stat = {};
  HGLOBAL memory = nullptr;
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.Get(), &memory))) {
    return false;
  }
  const void* data = GlobalLock(memory);
  if (data == nullptr) return false;
  const auto* begin = static_cast<const uint8_t*>(data);
  encoded.assign(begin, begin + static_cast<size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  reason.clear();
  return true;
}

}  // namespace tavik
