// The game compiled to WebAssembly, gzipped, as base64: build-page.mjs
// gives it to the page's bundle as this module.
declare module "game-module" {
  export const GAME: string;
}
