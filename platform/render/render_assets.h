// RenderAssets: the renderer's packaged content by name: shaders (content/shaders/
// <Name>.shader.json with its GLSL files), materials (content/materials/<Name>.json),
// textures (PNG paths below content/), meshes (generated primitives, or code-made ones
// added by name). Everything loaded is cached and shared.
//
// Missing or malformed assets log one warning naming them and resolve to a visible
// magenta placeholder (never nullptr). Materials made in code or as a renderer's own
// instance are registered weakly under a unique name, so "material:<name>" also finds
// them while they live (copies of live nodes share them that way).
// Owned by the render service; main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/assets.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shader.h"

namespace fp {

class Log;

class RenderAssets {
 public:
  RenderAssets(std::filesystem::path contentRoot, Log& log);

  // ---- shaders
  ShaderRef shader(std::string_view name);
  const ShaderRef& placeholderShader() const { return placeholderShader_; }

  // ---- materials
  // The shared material of that name (a live registered one, else content/materials).
  MaterialRef material(std::string_view name);
  MaterialRef material(const AssetRef& ref) { return material(ref.name); }
  // A new material with the named shader, registered under `name` (made unique).
  MaterialRef createMaterial(std::string_view shaderName, std::string name = {});
  // Registers a material made elsewhere (e.g. a renderer's own copy) under its name,
  // renaming it when another live material has that name. Weak: it goes when unused.
  void registerMaterial(const MaterialRef& m);
  // Reads a material from its JSON description (see content/materials); on errors logs
  // them with `where` and keeps what could be read.
  MaterialRef materialFromJson(const nlohmann::json& j, const std::string& name, const std::string& where);
  bool isPlaceholder(const Material& m) const { return m.shader() && m.shader()->placeholder; }

  // ---- textures
  // A PNG below content/ ("bilder/x.png"; ".png" may be left out).
  TextureRef texture(std::string_view path);
  void addTexture(std::string name, TextureRef t) { textures_[std::move(name)] = std::move(t); }
  const TextureRef& placeholderTexture() const { return placeholderTexture_; }

  // ---- meshes
  // Primitives by name ("cube", "sphere", ...; see primitives.h) or meshes added here.
  MeshRef mesh(std::string_view name);
  MeshRef mesh(const AssetRef& ref) { return mesh(ref.name); }
  void addMesh(std::string name, MeshRef m) { meshes_[std::move(name)] = std::move(m); }
  bool hasMesh(std::string_view name) const { return meshes_.count(name) > 0; }
  // The stand-in for a missing mesh (a box, drawn with the placeholder material).
  bool isPlaceholder(const Mesh& m) const { return &m == placeholderMesh_.get(); }

  Log& log() { return log_; }
  const std::filesystem::path& contentRoot() const { return root_; }

 private:
  std::optional<std::filesystem::path> safePath(std::string_view folder, std::string_view name,
                                                std::string_view extension) const;
  ShaderRef loadShader(const std::string& name);
  MaterialRef placeholderMaterial(const std::string& name);

  std::filesystem::path root_;
  Log& log_;
  ShaderRef placeholderShader_;
  TextureRef placeholderTexture_;
  MeshRef placeholderMesh_;
  std::map<std::string, ShaderRef, std::less<>> shaders_;
  std::map<std::string, MaterialRef, std::less<>> fileMaterials_;
  std::map<std::string, std::weak_ptr<Material>, std::less<>> liveMaterials_;
  std::map<std::string, TextureRef, std::less<>> textures_;
  std::map<std::string, MeshRef, std::less<>> meshes_;
  uint64_t nextUnique_ = 2;
  size_t sweepAt_ = 256;  // live-material count at which gone entries are dropped next
};

}  // namespace fp
