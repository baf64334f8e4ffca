// ESLint's recommended rules over the page, its host, the tools, the tests'
// JavaScript and the benchmark: the page's modules run in a browser, the
// rest under node (the scenarios' page.evaluate callbacks in the browser).
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["build/", "node_modules/", "dist/"] },
  js.configs.recommended,
  // A terminal's page matches control characters on purpose: they are
  // what it shows as text.
  { rules: { "no-control-regex": "off",
             "no-unused-vars": ["error", { argsIgnorePattern: "^_" }] } },
  {
    files: ["web/**/*.js"],
    // PAGE_COLOURS: page.css's colours, given by web/build-page.mjs.
    languageOptions: { globals: { ...globals.browser,
                                  PAGE_COLOURS: "readonly" } },
  },
  // The game's host runs under node too, for the tests.
  {
    files: ["web/host/**/*.js"],
    languageOptions: { globals: { setImmediate: "readonly" } },
  },
  {
    files: ["**/*.mjs", "eslint.config.js"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
